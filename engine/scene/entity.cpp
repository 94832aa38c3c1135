#include "engine/scene/entity.h"

#include "engine/material/brush.h"
#include "engine/math/degrees.h"

namespace {

float SnapToZero(float v) { return (v >= -0.0001f && v <= 0.0001f) ? 0.0f : v; }

// out := the exact inverse of ent's world transform, built from the local
// fields of ent and its ancestors (scale included). Without translation it
// turns directions only.
void InverseWorldTransform(const TEntity* ent, bool with_translation, TMatrix& out) {
    out.LoadIdentity();
    for (const TEntity* e = ent; e; e = e->parent) {
        out.Scale(1.0f / e->sx, 1.0f / e->sy, 1.0f / e->sz);
        out.RotateRoll(-e->rz);
        out.RotatePitch(-e->rx);
        out.RotateYaw(-e->ry);
        if (with_translation) out.Translate(-e->px, -e->py, -e->pz);
    }
}

// The user-space point (x, y, z) carried through m (m x translation by the
// point), read back in user space.
void CarryPoint(TMatrix& m, float& x, float& y, float& z) {
    m.Translate(x, y, -z);
    x = m.grid[3][0];
    y = m.grid[3][1];
    z = -m.grid[3][2];
}

// The rotation part of a world matrix: its three axes made unit length. An
// axis scaled to nothing (a parent flattened along it) has no direction of
// its own; it is the one at right angles to the other two, which a rotation
// keeps. With two or more such axes the rotation is the one of the matrix's
// angles, as the angle getters read them.
void UnitAxes(const TMatrix& m, float (&axis)[3][3]) {
    double unit[3][3];
    int flat = -1, flats = 0;
    for (int i = 0; i < 3; ++i) {
        const double len = SquareRoot(static_cast<double>(m.grid[i][0]) * m.grid[i][0] +
                                      static_cast<double>(m.grid[i][1]) * m.grid[i][1] +
                                      static_cast<double>(m.grid[i][2]) * m.grid[i][2]);
        if (!(len > 0)) {
            flat = i;
            ++flats;
            continue;
        }
        for (int j = 0; j < 3; ++j) unit[i][j] = m.grid[i][j] / len;
    }
    if (flats == 1) {
        const double* a = unit[(flat + 1) % 3];
        const double* b = unit[(flat + 2) % 3];
        unit[flat][0] = a[1] * b[2] - a[2] * b[1];
        unit[flat][1] = a[2] * b[0] - a[0] * b[2];
        unit[flat][2] = a[0] * b[1] - a[1] * b[0];
    } else if (flats > 1) {
        const auto& g = m.grid;
        const double pitch = Atan2Degrees(g[2][1], SquareRoot(double(g[2][0]) * g[2][0] +
                                                              double(g[2][2]) * g[2][2]));
        TMatrix r;
        r.LoadIdentity();
        r.Rotate(static_cast<float>(-pitch), static_cast<float>(Atan2Degrees(g[2][0], g[2][2])),
                 static_cast<float>(Atan2Degrees(g[0][1], g[1][1])));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) unit[i][j] = r.grid[i][j];
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) axis[i][j] = static_cast<float>(unit[i][j]);
}

// v := the stored-space direction v turned back by the rotation with these
// unit axes (the transpose applied).
void TurnBack(const float (&axis)[3][3], float (&v)[3]) {
    float r[3];
    for (int i = 0; i < 3; ++i) r[i] = axis[i][0] * v[0] + axis[i][1] * v[1] + axis[i][2] * v[2];
    for (int i = 0; i < 3; ++i) v[i] = r[i];
}

// The stored angles (rx, ry, rz) with Rotate(rx, ry, rz) == the rotation in m.
void StoredAnglesOf(const TMatrix& m, float& rx, float& ry, float& rz) {
    const auto& g = m.grid;
    const double level = SquareRoot(static_cast<double>(g[2][0]) * g[2][0] +
                                    static_cast<double>(g[2][2]) * g[2][2]);
    rx = static_cast<float>(-Atan2Degrees(g[2][1], level));
    if (level > 1e-6) {
        ry = static_cast<float>(Atan2Degrees(g[2][0], g[2][2]));
        rz = static_cast<float>(Atan2Degrees(g[0][1], g[1][1]));
    } else {
        // Looking straight up or down, yaw and roll turn about the same axis:
        // keep it all in roll.
        ry = 0.0f;
        rz = static_cast<float>(Atan2Degrees(-g[1][0], g[0][0]));
    }
}

// The product of the same-axis local scales of e and its ancestors.
float GlobalScale(const TEntity* e, float TEntity::*axis) {
    float s = 1;
    for (; e; e = e->parent) s *= e->*axis;
    return s;
}

// What the global setters store under a parent, each from the parent alone:
// the local position that puts the entity at the world point, the local
// angles that give it the world rotation, and the local scale that gives it
// the global scale.

void LocalPositionUnder(const TEntity* parent, float x, float y, float z, TEntity& e) {
    // The world point taken into the parent's space by the exact inverse of
    // the parent's world transform.
    TMatrix inv;
    InverseWorldTransform(parent, true, inv);
    inv.Translate(x, y, -z);
    e.px = inv.grid[3][0];
    e.py = inv.grid[3][1];
    e.pz = inv.grid[3][2];
}

void LocalAnglesUnder(const TEntity* parent, float pitch, float yaw, float roll, TEntity& e) {
    // local rotation = (parent's world rotation)^-1 x wanted world rotation.
    // Subtracting the parent's angles would be right only for a parent
    // turned about one axis.
    TMatrix world;
    world.LoadIdentity();
    world.Rotate(-pitch, yaw, roll);
    float axis[3][3];
    UnitAxes(parent->mat, axis);
    TMatrix local;
    for (int c = 0; c < 3; ++c) {
        float v[3] = {world.grid[c][0], world.grid[c][1], world.grid[c][2]};
        TurnBack(axis, v);
        for (int j = 0; j < 3; ++j) local.grid[c][j] = v[j];
    }
    StoredAnglesOf(local, e.rx, e.ry, e.rz);
}

void LocalScaleUnder(const TEntity* parent, float x, float y, float z, TEntity& e) {
    e.sx = x / GlobalScale(parent, &TEntity::sx);
    e.sy = y / GlobalScale(parent, &TEntity::sy);
    e.sz = z / GlobalScale(parent, &TEntity::sz);
}

}  // namespace

TEntity::TEntity() : brush(new TBrush) {}

TEntity::~TEntity() {
    // A child that something else still holds (a bone kept in entity_list)
    // must not point at a parent that is gone.
    for (EntityLink* l = child_list.FirstLink(); l; l = l->NextLink())
        if (l->Value()->parent == this) l->Value()->parent = nullptr;
}

// ---- matrix maintenance ----

int TEntity::UpdateMat(int load_identity) {
    if (load_identity == 1) mat.LoadIdentity();
    mat.Translate(px, py, pz);
    mat.Rotate(rx, ry, rz);
    mat.Scale(sx, sy, sz);
    return 0;
}

int TEntity::AddParent(TEntity* new_parent) {
    parent = new_parent;
    if (parent) {
        mat.Overwrite(parent->mat);
        parent->child_list.AddLast(this);
    }
    return 0;
}

int TEntity::UpdateChildren(TEntity* ent) {
    for (EntityLink* l = ent->child_list.FirstLink(); l; l = l->NextLink()) {
        TEntity* child = l->Value();
        child->mat.Overwrite(ent->mat);
        child->UpdateMat(0);
        UpdateChildren(child);
    }
    return 0;
}

void TEntity::RefreshTransform() {
    if (parent) {
        mat.Overwrite(parent->mat);
        UpdateMat(0);
    } else {
        UpdateMat(1);
    }
    if (!child_list.IsEmpty()) UpdateChildren(this);
}

int TEntity::EntityListAdd(EntityList* list) {
    EntityLink* added;
    if (order >= 1) {
        EntityLink* at = list->FirstLink();
        while (at && !(at->Value()->order <= order || at->Value()->order <= 0)) at = at->NextLink();
        added = list->InsertBeforeLink(this, at);  // null: at the end
    } else {
        EntityLink* at = list->LastLink();
        while (at && !(at->Value()->order >= order || at->Value()->order >= 0)) at = at->PrevLink();
        added = list->InsertAfterLink(this, at);  // null: at the front
    }
    link = added;
    return 0;
}

int TEntity::AttachEntity(TEntity* new_parent) {
    AddParent(new_parent);
    EntityListAdd(entity_list);
    UpdateMat(new_parent ? 0 : 1);  // AddParent has copied the parent's matrix
    return 0;
}

// ---- transform setters ----

int TEntity::PositionEntity(float x, float y, float z, int glob) {
    if (glob == 1 && parent) {
        LocalPositionUnder(parent, x, y, z, *this);
    } else {
        px = x;
        py = y;
        pz = -z;
    }
    RefreshTransform();
    return 0;
}

int TEntity::MoveEntity(float x, float y, float z) {
    TMatrix turn;
    turn.LoadIdentity();
    turn.Rotate(rx, ry, rz);
    turn.Translate(x, y, -z);
    px += turn.grid[3][0];
    py += turn.grid[3][1];
    pz += turn.grid[3][2];
    RefreshTransform();
    return 0;
}

int TEntity::TranslateEntity(float x, float y, float z, int glob) {
    float v[3] = {x, y, -z};
    if (glob == 1 && parent) {
        // Only the parent's rotation is undone; its scale still applies.
        float axis[3][3];
        UnitAxes(parent->mat, axis);
        TurnBack(axis, v);
    }
    px += v[0];
    py += v[1];
    pz += v[2];
    RefreshTransform();
    return 0;
}

int TEntity::ScaleEntity(float x, float y, float z, int glob) {
    if (glob == 1 && parent) {
        LocalScaleUnder(parent, x, y, z, *this);
    } else {
        sx = x;
        sy = y;
        sz = z;
    }
    RefreshTransform();
    return 0;
}

int TEntity::RotateEntity(float pitch, float yaw, float roll, int glob) {
    if (glob == 1 && parent) {
        LocalAnglesUnder(parent, pitch, yaw, roll, *this);
    } else {
        rx = -pitch;
        ry = yaw;
        rz = roll;
    }
    RefreshTransform();
    return 0;
}

int TEntity::TurnEntity(float pitch, float yaw, float roll, int /*glob*/) {
    rx -= pitch;
    ry += yaw;
    rz += roll;
    RefreshTransform();
    return 0;
}

int TEntity::PointEntity(TEntity* target, float roll) {
    const double dx = EntityX(1) - target->EntityX(1);
    const double dy = EntityY(1) - target->EntityY(1);
    const double dz = EntityZ(1) - target->EntityZ(1);
    const float pitch = static_cast<float>(Atan2Degrees(dy, SquareRoot(dx * dx + dz * dz)));
    const float yaw = static_cast<float>(Atan2Degrees(dx, -dz));
    return RotateEntity(pitch, yaw, roll, 1);
}

// ---- hierarchy ----

bool TEntity::IsSelfOrAncestorOf(const TEntity* ent) const {
    for (const TEntity* e = ent; e; e = e->parent)
        if (e == this) return true;
    return false;
}

int TEntity::EntityParent(TEntity* new_parent, int glob) {
    // Under itself or its own subtree the hierarchy would become a cycle that
    // every walk up or down follows forever.
    if (new_parent && IsSelfOrAncestorOf(new_parent)) return 0;

    Ref<TEntity> keep(this);  // the old parent's child list may hold the last reference
    const float x = EntityX(1), y = EntityY(1), z = EntityZ(1);
    const float pitch = EntityPitch(1), yaw = EntityYaw(1), roll = EntityRoll(1);
    const float scale_x = EntityScaleX(1), scale_y = EntityScaleY(1), scale_z = EntityScaleZ(1);

    if (parent) {
        parent->child_list.Remove(this);
        parent = nullptr;
    }
    px = x;
    py = y;
    pz = -z;
    rx = -pitch;
    ry = yaw;
    rz = roll;
    sx = scale_x;
    sy = scale_y;
    sz = scale_z;

    if (new_parent) {
        AddParent(new_parent);
        // The global setters' local values, each found from the new parent
        // alone, so the subtree is refreshed once rather than per setter.
        if (glob == 1) {
            LocalPositionUnder(new_parent, x, y, z, *this);
            LocalAnglesUnder(new_parent, pitch, yaw, roll, *this);
            LocalScaleUnder(new_parent, scale_x, scale_y, scale_z, *this);
        }
    }
    RefreshTransform();
    return 0;
}

TEntity* TEntity::GetParent() { return parent; }

// ---- getters ----

float TEntity::EntityX(int glob) { return glob ? mat.grid[3][0] : px; }
float TEntity::EntityY(int glob) { return glob ? mat.grid[3][1] : py; }
float TEntity::EntityZ(int glob) { return glob ? -mat.grid[3][2] : -pz; }

float TEntity::EntityPitch(int glob) {
    if (!glob) return -rx;
    const auto& g = mat.grid;
    const double level = SquareRoot(static_cast<double>(g[2][0]) * g[2][0] +
                                    static_cast<double>(g[2][2]) * g[2][2]);
    return SnapToZero(static_cast<float>(Atan2Degrees(g[2][1], level)));
}

float TEntity::EntityYaw(int glob) {
    if (!glob) return ry;
    return static_cast<float>(Atan2Degrees(SnapToZero(mat.grid[2][0]), SnapToZero(mat.grid[2][2])));
}

float TEntity::EntityRoll(int glob) {
    if (!glob) return rz;
    return static_cast<float>(Atan2Degrees(SnapToZero(mat.grid[0][1]), SnapToZero(mat.grid[1][1])));
}

float TEntity::EntityScaleX(int glob) { return glob == 1 ? GlobalScale(this, &TEntity::sx) : sx; }
float TEntity::EntityScaleY(int glob) { return glob == 1 ? GlobalScale(this, &TEntity::sy) : sy; }
float TEntity::EntityScaleZ(int glob) { return glob == 1 ? GlobalScale(this, &TEntity::sz) : sz; }

// ---- distances and directions ----

float TEntity::EntityDistanceSquared(TEntity* ent) {
    const float dx = ent->mat.grid[3][0] - mat.grid[3][0];
    const float dy = ent->mat.grid[3][1] - mat.grid[3][1];
    const float dz = ent->mat.grid[3][2] - mat.grid[3][2];
    return dx * dx + dy * dy + dz * dz;
}

float TEntity::EntityDistance(TEntity* ent) {
    return static_cast<float>(SquareRoot(EntityDistanceSquared(ent)));
}

float TEntity::EntityDistanceSquared0(TEntity* ent) {
    const float dx = ent->EntityX(1) - EntityX(1);
    const float dy = ent->EntityY(1) - EntityY(1);
    const float dz = ent->EntityZ(1) - EntityZ(1);
    return dx * dx + dy * dy + dz * dz;
}

float TEntity::DeltaYaw(TEntity* ent) {
    const double dx = ent->EntityX(1) - EntityX(1);
    const double dz = ent->EntityZ(1) - EntityZ(1);
    return static_cast<float>(-Atan2Degrees(dx, dz));
}

float TEntity::DeltaPitch(TEntity* ent) {
    const double dx = ent->EntityX(1) - EntityX(1);
    const double dy = ent->EntityY(1) - EntityY(1);
    const double dz = ent->EntityZ(1) - EntityZ(1);
    return static_cast<float>(-Atan2Degrees(dy, SquareRoot(dx * dx + dz * dz)));
}

// ---- space conversion ----

// Carries (x, y, z) from src's space into dest's (null: world space) as a
// point, or as a direction when `point` is false (translations left out).
static void TForm(float& x, float& y, float& z, const TEntity* src, const TEntity* dest, bool point) {
    TMatrix m;
    if (src) {
        m.Overwrite(src->mat);
        if (!point) {
            m.grid[3][0] = m.grid[3][1] = m.grid[3][2] = 0;
            m.grid[0][3] = m.grid[1][3] = m.grid[2][3] = 0;
            m.grid[3][3] = 1;
        }
        CarryPoint(m, x, y, z);
    }
    if (dest) {
        InverseWorldTransform(dest, point, m);
        CarryPoint(m, x, y, z);
    }
}

int TEntity::TFormPoint(float x, float y, float z, TEntity* src, TEntity* dest) {
    TForm(x, y, z, src, dest, true);
    tformed_x = x;
    tformed_y = y;
    tformed_z = z;
    return 0;
}

int TEntity::TFormVector(float x, float y, float z, TEntity* src, TEntity* dest) {
    TForm(x, y, z, src, dest, false);
    tformed_x = x;
    tformed_y = y;
    tformed_z = z;
    return 0;
}

int TEntity::TFormNormal(float x, float y, float z, TEntity* src, TEntity* dest) {
    TFormVector(x, y, z, src, dest);
    const double len = SquareRoot(static_cast<double>(tformed_x) * tformed_x +
                                  static_cast<double>(tformed_y) * tformed_y +
                                  static_cast<double>(tformed_z) * tformed_z);
    tformed_x = static_cast<float>(tformed_x / len);
    tformed_y = static_cast<float>(tformed_y / len);
    tformed_z = static_cast<float>(tformed_z / len);
    return 0;
}

// ---- removal and copying ----

void TEntity::FreeEntities(const EntityList& list) {
    // Freeing a parent takes its children out of the list too, and they may
    // be next in line. Walking the links as they were, and freeing only those
    // still listed, visits every entity once and none after it is freed; an
    // entity that stays listed after its own free (a bone) is not revisited.
    std::vector<Ref<EntityLink>> links;
    links.reserve(list.Count());
    for (EntityLink* l = list.FirstLink(); l; l = l->NextLink()) links.emplace_back(l);
    for (const Ref<EntityLink>& l : links) {
        if (!l->Listed()) continue;
        Ref<TEntity> ent(l->Value());
        ent->FreeEntity();
    }
}

int TEntity::FreeEntity() {
    Ref<TEntity> keep(this);  // the lists below may hold the last reference
    if (entity_list) {
        // The entity's own link takes it out at once, where a search would
        // walk a large world's list; a camera's link is in the camera list,
        // so a camera is searched for.
        if (link) entity_list->RemoveLink(link.get());
        if (!link || link->Listed()) entity_list->Remove(this);
    }
    LeaveCollisionLists();
    if (parent) {
        parent->child_list.Remove(this);
        parent = nullptr;
    }
    mat = TMatrix();
    brush = nullptr;
    link = nullptr;
    // Results refer to other entities; dropping them lets freed entities that
    // hit each other go.
    collision.clear();
    no_collisions = 0;
    FreeEntities(child_list);
    return 0;
}

void TEntity::CopyBaseEntity(TEntity* copy, TEntity* new_parent, bool copy_collision) {
    for (EntityLink* l = child_list.FirstLink(); l; l = l->NextLink()) l->Value()->CopyEntity(copy);

    copy->AddParent(new_parent);
    copy->EntityListAdd(entity_list);

    copy->px = px;
    copy->py = py;
    copy->pz = pz;
    copy->sx = sx;
    copy->sy = sy;
    copy->sz = sz;
    copy->rx = rx;
    copy->ry = ry;
    copy->rz = rz;
    copy->qw = qw;
    copy->qx = qx;
    copy->qy = qy;
    copy->qz = qz;
    copy->name = name;
    copy->class_name = class_name;
    copy->order = order;
    copy->hide = 0;

    if (copy_collision) {
        copy->cull_radius = cull_radius;
        copy->radius_x = radius_x;
        copy->radius_y = radius_y;
        copy->box_x = box_x;
        copy->box_y = box_y;
        copy->box_z = box_z;
        copy->box_w = box_w;
        copy->box_h = box_h;
        copy->box_d = box_d;
        copy->collision_type = collision_type;
        copy->pick_mode = pick_mode;
        copy->obscurer = obscurer;
        copy->JoinCollisionLists();
    }

    copy->RefreshTransform();
    // Not from the origin: the copy's first collision update sweeps from here.
    copy->StartSweepsHere();
}
