#include "collision/pick.h"

#include "collision/target_frame.h"
#include "engine/global.h"
#include "engine/mesh/surface.h"
#include "engine/scene/camera.h"
#include "engine/scene/entity.h"
#include "platform/gl.h"

namespace {

// Made on the first pick and kept: a pick allocates nothing.
struct PickWork {
    Segment* segment = c_segment_new(0, 0, 0, 0, 0, 0);
    SweepHit hit;
    TargetFrame frames;
    // Carries each target's sphere radius and box into the test.
    MoveState* state = nullptr;

    PickWork() {
        Vec3* zero = c_vec_new(0, 0, 0);
        state = c_move_new(zero, zero, zero);
        c_vec_free(zero);
    }
};

PickWork& Work() {
    static PickWork* work = new PickWork;
    return *work;
}

// The picked entity and surface are handed out as raw pointers; these keep
// them alive until a later pick replaces them, so PickedEntity never dangles
// after the entity is freed (or an imported mesh swaps its surfaces).
struct PickedHolds {
    Ref<TEntity> ent;
    Ref<TSurface> surf;
};

PickedHolds& Holds() {
    static PickedHolds* holds = new PickedHolds;
    return *holds;
}

void SetPickedEntity(TEntity* ent) {
    TPick::picked_ent = ent;
    Holds().ent = ent;
}

void SetPickedSurface(TSurface* surf) {
    TPick::picked_surf = surf;
    Holds().surf = surf;
}

// What a pick that hits nothing leaves.
TEntity* PickedNothing() {
    SetPickedEntity(nullptr);
    TPick::picked_time = 1.0f;
    return nullptr;
}

struct PickedResults {
    float x, y, z, nx, ny, nz, time;
    Ref<TEntity> ent;
    Ref<TSurface> surf;
    int tri;

    static PickedResults Save() {
        return {TPick::picked_x,  TPick::picked_y,  TPick::picked_z,    TPick::picked_nx,
                TPick::picked_ny, TPick::picked_nz, TPick::picked_time, TPick::picked_ent,
                TPick::picked_surf, TPick::picked_tri};
    }
    void Restore() const {
        TPick::picked_x = x;
        TPick::picked_y = y;
        TPick::picked_z = z;
        TPick::picked_nx = nx;
        TPick::picked_ny = ny;
        TPick::picked_nz = nz;
        TPick::picked_time = time;
        SetPickedEntity(ent);
        SetPickedSurface(surf);
        TPick::picked_tri = tri;
    }
};

}  // namespace

TEntity* TPick::Pick(float ax, float ay, float az, float bx, float by, float bz, float radius) {
    PickWork& work = Work();
    picked_ent = nullptr;
    picked_time = 1.0f;
    c_segment_set(work.segment, ax, ay, az, bx - ax, by - ay, bz - az);

    SweepHit* hit = &work.hit;
    *hit = SweepHit{};
    TEntity* found = nullptr;
    int surface = 0, triangle = 0;
    for (TEntity* e : *pick_ent_list) {
        if (e->pick_mode == 0 || e->Hidden() == 1) continue;
        const Frame* frame = work.frames.Of(*e);
        if (e->pick_mode != kMethodPolygon)
            c_move_set_target(work.state, e->radius_x, e->box_x, e->box_y, e->box_z,
                              e->box_x + e->box_w, e->box_y + e->box_h, e->box_z + e->box_d);
        // Only the polygon mode reads a tree, so no other mode builds one.
        const int mode = e->pick_mode;
        const TriangleTree* collider = mode == kMethodPolygon ? PolygonCollider(e) : nullptr;
        if (c_pick_test(work.state, work.segment, radius, hit, frame, collider, mode) == 1) {
            found = e;
            // A sphere or box contact has no triangle: numbers a triangle hit
            // of another entity left in the hit are not this entity's.
            const bool polygon = mode == kMethodPolygon;
            surface = polygon ? hit->surface : 0;
            triangle = polygon ? hit->triangle : 0;
        }
    }

    SetPickedEntity(found);
    if (found) {
        picked_x = c_hit_x();
        picked_y = c_hit_y();
        picked_z = c_hit_z();
        picked_nx = c_hit_nx();
        picked_ny = c_hit_ny();
        picked_nz = c_hit_nz();
        picked_time = c_hit_time();
        SetPickedSurface(HitSurface(found, surface));
        picked_tri = triangle;
    }
    return found;
}

TEntity* TPick::CameraPick(TCamera* cam, float x, float y) {
    if (!cam) return PickedNothing();
    const double wy = double(TGlobal::graphics_height) - y;
    auto unproject = [&](double depth, double& ux, double& uy, double& uz) {
        return gluUnProject(x, wy, depth, cam->mod_mat, cam->proj_mat, cam->viewport, &ux, &uy,
                            &uz) == GL_TRUE;
    };
    double nx, ny, nz, fx, fy, fz;
    // A camera that was never drawn has no matrices to invert: no segment.
    if (!unproject(0.0, nx, ny, nz) || !unproject(1.0, fx, fy, fz)) return PickedNothing();
    return Pick(float(nx), float(ny), float(-nz), float(fx), float(fy), float(-fz), 0);
}

TEntity* TPick::EntityPick(TEntity* ent, float range) {
    if (!ent) return PickedNothing();
    TEntity::TFormPoint(0, 0, 0, ent, nullptr);
    const float ax = TEntity::TFormedX(), ay = TEntity::TFormedY(), az = TEntity::TFormedZ();
    TEntity::TFormPoint(0, 0, range, ent, nullptr);
    return Pick(ax, ay, az, TEntity::TFormedX(), TEntity::TFormedY(), TEntity::TFormedZ(), 0);
}

TEntity* TPick::LinePick(float x, float y, float z, float dx, float dy, float dz, float radius) {
    return Pick(x, y, z, x + dx, y + dy, z + dz, radius);
}

int TPick::EntityVisible(TEntity* src, TEntity* dest) {
    if (!src || !dest) return 0;
    const PickedResults saved = PickedResults::Save();
    TEntity* first = Pick(src->EntityX(1), src->EntityY(1), src->EntityZ(1), dest->EntityX(1),
                          dest->EntityY(1), dest->EntityZ(1), 0);
    saved.Restore();
    return (first && first != dest) ? 0 : 1;
}
