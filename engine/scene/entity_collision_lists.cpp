// The entity's side of the collision-type lists and the pick list.
//
// No operation gives an entity a collision type or a pick mode yet, so an
// entity is never in those lists and there is nothing to keep in step. The
// collision members fill these in when they arrive.
#include "engine/scene/entity.h"

void TEntity::LeaveCollisionLists() {}

void TEntity::JoinCollisionLists() {}
