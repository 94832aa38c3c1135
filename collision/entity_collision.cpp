// The entity's collision and pick settings, its results of the last
// collision update, and the pick members of entities and cameras.
#include <string>

#include "collision/collision_pair.h"
#include "collision/pick.h"
#include "engine/mesh/surface.h"
#include "engine/scene/camera.h"
#include "engine/scene/entity.h"
#include "platform/error.h"

// Keeps the state the collision pass works from and reads back what it recorded. EntityType files
// an entity in the list of its type, where the pass finds movers and targets, and the old position
// marks where its next sweep starts. The pass fills the collision list and no_collisions, which
// the Collision getters read through Result with numbers counted from 1. Picking only keeps its
// entity list here and forwards the queries to TPick.
TCollisionImpact::~TCollisionImpact() = default;

namespace {

void OldPositionHere(TEntity& ent) {
    ent.old_x = ent.EntityX(1);
    ent.old_y = ent.EntityY(1);
    ent.old_z = ent.EntityZ(1);
}

// Result i, counted from 1; null outside 1 to no_collisions.
TCollisionImpact* Result(const TEntity& ent, int i) {
    // The count and the list are separate fields, so the number is checked against both before
    // result 1 is read from index 0.
    if (i < 1 || i > ent.no_collisions || i > static_cast<int>(ent.collision.size()))
        return nullptr;
    return ent.collision[static_cast<size_t>(i) - 1].get();
}

// One number of result i; 0 when there is no result i.
float ResultValue(const TEntity& ent, int i, float TCollisionImpact::*value) {
    const TCollisionImpact* c = Result(ent, i);
    return c ? c->*value : 0.0f;
}

}  // namespace

int TEntity::ResetEntity() {
    // Drops the old results and starts the next sweep here, for this entity alone; its children
    // are not touched.
    no_collisions = 0;
    collision.clear();
    OldPositionHere(*this);
    return 0;
}

int TEntity::EntityRadius(float rx, float ry) {
    radius_x = rx;
    // A second radius of 0 means a sphere: (2, 0) gives 2 for both.
    radius_y = ry == 0 ? rx : ry;
    return 0;
}

int TEntity::EntityBox(float x, float y, float z, float w, float h, float d) {
    box_x = x;
    box_y = y;
    box_z = z;
    box_w = w;
    box_h = h;
    box_d = d;
    return 0;
}

int TEntity::EntityType(int type, int recursive) {
    // The type indexes the per-type lists: one outside them would reach past
    // the table, so it changes nothing.
    if (!TCollisionPair::ValidType(type)) {
        LogToDebugger("EntityType: collision type " + std::to_string(type) +
                      " is outside 0 to 99");
        return 0;
    }
    if (type != collision_type) {
        // Type 0 is given no list below, so an entity leaving type 0 has none to be removed from.
        if (TList<TEntity>* old_list = TCollisionPair::TypeList(collision_type))
            old_list->Remove(this);
        collision_type = type;
        if (type != 0) {
            // A reference to the table's own slot, so a list made here is stored in the table for
            // later entities of the type.
            TList<TEntity>*& list = (*TCollisionPair::collision_type_lists)[type];
            if (!list) list = new TList<TEntity>;
            list->AddLast(this);
        }
    }
    // The next update sweeps from here, not from wherever the entity was.
    OldPositionHere(*this);
    // Children take the type too, and each restarts its sweep from its own position.
    if (recursive == 1)
        for (TEntity* child : child_list) child->EntityType(type, 1);
    return 0;
}

int TEntity::EntityPickMode(int mode, int obscurer_flag) {
    // The list changes only when the mode crosses between zero and nonzero, which keeps an entity
    // in it once: going from mode 1 to 2 adds nothing.
    if (pick_mode == 0 && mode != 0) TPick::pick_ent_list->AddLast(this);
    if (pick_mode != 0 && mode == 0) TPick::pick_ent_list->Remove(this);
    pick_mode = mode;
    obscurer = obscurer_flag;
    return 0;
}

TEntity* TEntity::EntityCollided(int type) {
    // The entity's own hits come first, in the order they were recorded.
    for (int i = 1; i <= no_collisions; ++i) {
        TEntity* hit = CollisionEntity(i);
        if (hit && hit->collision_type == type) return hit;
    }
    // A hit is recorded on the mover only, so an entity struck while at rest must be looked up in
    // the results of that type's movers.
    if (TList<TEntity>* movers = TCollisionPair::TypeList(type)) {
        for (TEntity* mover : *movers)
            for (int j = 1; j <= mover->no_collisions; ++j)
                if (mover->CollisionEntity(j) == this) return mover;
    }
    return nullptr;
}

int TEntity::CountCollisions() { return no_collisions; }

float TEntity::CollisionX(int i) { return ResultValue(*this, i, &TCollisionImpact::x); }
float TEntity::CollisionY(int i) { return ResultValue(*this, i, &TCollisionImpact::y); }
float TEntity::CollisionZ(int i) { return ResultValue(*this, i, &TCollisionImpact::z); }
float TEntity::CollisionNX(int i) { return ResultValue(*this, i, &TCollisionImpact::nx); }
float TEntity::CollisionNY(int i) { return ResultValue(*this, i, &TCollisionImpact::ny); }
float TEntity::CollisionNZ(int i) { return ResultValue(*this, i, &TCollisionImpact::nz); }
float TEntity::CollisionTime(int i) { return ResultValue(*this, i, &TCollisionImpact::time); }
TEntity* TEntity::CollisionEntity(int i) {
    TCollisionImpact* c = Result(*this, i);
    return c ? c->ent.get() : nullptr;
}
TSurface* TEntity::CollisionSurface(int i) {
    TCollisionImpact* c = Result(*this, i);
    return c ? c->surf.get() : nullptr;
}
int TEntity::CollisionTriangle(int i) {
    TCollisionImpact* c = Result(*this, i);
    // Also 0 for a sphere or box contact, which has no triangle, so 0 alone does not prove that
    // result i is absent.
    return c ? c->tri : 0;
}

int TEntity::GetEntityType() { return collision_type; }

// Moves the sweep start of the whole subtree to where it is now, leaving recorded results in
// place, unlike ResetEntity.
void TEntity::StartSweepsHere() {
    OldPositionHere(*this);
    for (TEntity* child : child_list) child->StartSweepsHere();
}

TEntity* TEntity::EntityPick(float range) { return TPick::EntityPick(this, range); }

// The ray comes wholly from the arguments; the entity it is called on plays no part.
TEntity* TEntity::LinePick(float x, float y, float z, float dx, float dy, float dz, float radius) {
    return TPick::LinePick(x, y, z, dx, dy, dz, radius);
}

int TEntity::EntityVisible(TEntity* src, TEntity* dest) { return TPick::EntityVisible(src, dest); }

TEntity* TCamera::CameraPick(float x, float y) { return TPick::CameraPick(this, x, y); }
