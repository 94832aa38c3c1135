// The collision pass: every visible entity of a collision type is swept as an
// ellipsoid from where it was at its last update to where it is now, against
// the targets its type's rules name, and stops or slides at what it hits.
#include "collision/collision_pair.h"
#include "collision/target_frame.h"
#include "engine/global.h"
#include "engine/mesh/surface.h"
#include "engine/scene/entity.h"

namespace {

// Made on the first pass and kept: a mover that moved costs one move state,
// one that rests nothing.
struct PassWork {
    Vec3* dest = c_vec_new(0, 0, 0);
    Vec3* src = c_vec_new(0, 0, 0);
    Vec3* radii = c_vec_new(0, 0, 0);
    SweepHit hit;
    TargetFrame frames;
};

PassWork& Work() {
    static PassWork* work = new PassWork;
    return *work;
}

// The nearest target of one pass, as far as the pass has got.
struct PassHit {
    TEntity* ent = nullptr;
    int response = 0;
    int surface = 0;
    int triangle = 0;
};

// Tests every target of every rule of `type` once against the move's current
// segment; the hit keeps the earliest contact.
PassHit RunPass(TEntity* mover, int type, MoveState* state, SweepHit* hit) {
    PassHit found;
    for (TCollisionPair* rule : *TCollisionPair::collision_pair_list) {
        if (rule->src_type != type) continue;
        TList<TEntity>* targets = TCollisionPair::TypeList(rule->des_type);
        if (!targets) continue;
        for (TEntity* f : *targets) {
            if (f->Hidden() == 1 || f == mover) continue;
            const Frame* frame = Work().frames.Of(*f);
            if (rule->col_method != kMethodPolygon)
                c_move_set_target(state, f->radius_x, f->box_x, f->box_y, f->box_z,
                                  f->box_x + f->box_w, f->box_y + f->box_h, f->box_z + f->box_d);
            // Only the polygon method reads a tree, so no other method builds one.
            const TriangleTree* collider =
                rule->col_method == kMethodPolygon ? PolygonCollider(f) : nullptr;
            if (c_move_test(state, hit, frame, collider, rule->col_method) == 1) {
                found.ent = f;
                found.response = rule->response;
                // A sphere or box contact has no triangle: numbers a triangle
                // hit of another target left in the hit are not this one's.
                const bool polygon = rule->col_method == kMethodPolygon;
                found.surface = polygon ? hit->surface : 0;
                found.triangle = polygon ? hit->triangle : 0;
            }
        }
    }
    return found;
}

void Record(TEntity* mover, const PassHit& found) {
    Ref<TCollisionImpact> impact = MakeRef<TCollisionImpact>();
    impact->x = c_hit_x();
    impact->y = c_hit_y();
    impact->z = c_hit_z();
    impact->nx = c_hit_nx();
    impact->ny = c_hit_ny();
    impact->nz = c_hit_nz();
    impact->time = c_hit_time();
    impact->ent = found.ent;
    impact->surf = HitSurface(found.ent, found.surface);
    impact->tri = found.triangle;
    mover->collision.push_back(impact);
    ++mover->no_collisions;
}

void MoveOne(TEntity* s, int type) {
    s->no_collisions = 0;
    s->collision.clear();
    if (s->Hidden() == 1) return;  // keeps its old position until shown
    // A mover at rest sweeps nothing: no target can stop a move of length 0.
    if (TGlobal::EntityMoved(s, nullptr) == 0) return;

    PassWork& work = Work();
    c_vec_set(work.dest, s->EntityX(1), s->EntityY(1), s->EntityZ(1));
    c_vec_set(work.src, s->old_x, s->old_y, s->old_z);
    c_vec_set(work.radii, s->radius_x, s->radius_y, s->radius_x);
    MoveState* state = c_move_new(work.dest, work.src, work.radii);

    // Ends at the first pass without a hit, or when the response stops or
    // gives up (after at most ten responses).
    for (;;) {
        SweepHit* hit = &work.hit;
        *hit = SweepHit{};
        const PassHit found = RunPass(s, type, state, hit);
        if (!found.ent) break;
        const int more = c_move_respond(state, hit, found.response);
        Record(s, found);
        if (more != 1) break;
    }

    if (c_move_finish(state) == 1) s->PositionEntity(c_final_x(), c_final_y(), c_final_z(), 1);
    c_move_free(state);
    s->old_x = s->EntityX(1);
    s->old_y = s->EntityY(1);
    s->old_z = s->EntityZ(1);
}

}  // namespace

int TGlobal::EntityMoved(TEntity* ent, TEntity* /*other*/) {
    return (ent->EntityX(1) == ent->old_x && ent->EntityY(1) == ent->old_y &&
            ent->EntityZ(1) == ent->old_z)
               ? 0
               : 1;
}

int TGlobal::UpdateCollisions() {
    for (int type = 0; type < TCollisionPair::kCollisionTypes; ++type) {
        TList<TEntity>* movers = TCollisionPair::TypeList(type);
        if (!movers) continue;
        for (TEntity* s : *movers) MoveOne(s, type);
    }
    return 0;
}
