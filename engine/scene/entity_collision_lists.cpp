// The entity's side of the collision-type lists and the pick list: an entity
// of collision type t is in list t exactly once, and a pickable entity is in
// the pick list once.
#include "collision/collision_pair.h"
#include "collision/pick.h"
#include "engine/scene/entity.h"

namespace {
bool UsableType(int type) { return type > 0 && type < TCollisionPair::kCollisionTypes; }
}  // namespace

void TEntity::LeaveCollisionLists() {
    if (UsableType(collision_type) && TCollisionPair::collision_type_lists) {
        if (EntityList* list = (*TCollisionPair::collision_type_lists)[collision_type]) list->Remove(this);
    }
    if (pick_mode != 0 && TPick::pick_ent_list) TPick::pick_ent_list->Remove(this);
}

void TEntity::JoinCollisionLists() {
    if (UsableType(collision_type) && TCollisionPair::collision_type_lists) {
        EntityList*& list = (*TCollisionPair::collision_type_lists)[collision_type];
        if (!list) list = new EntityList;
        list->AddLast(this);
    }
    if (pick_mode != 0 && TPick::pick_ent_list) TPick::pick_ent_list->AddLast(this);
}
