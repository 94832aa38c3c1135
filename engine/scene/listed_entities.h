// The entities of a list as an array, for the walks that visit every entity
// each frame (the animation step, the render gathering).
#pragma once

#include <vector>

#include "engine/scene/entity.h"

// The entities of `list` in order, copied again only when the list changed
// (its Stamp): a walk over an array reads one pointer per entity where the
// links cost a line each, fetched one after the other. A walk over it must
// not add or remove entities of that list. The array is the same for every
// caller; the next call with another list replaces it.
const std::vector<TEntity*>& ListedEntities(const TList<TEntity>& list);
