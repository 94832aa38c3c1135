// Small records that every entity carries: a collision result and a named
// MD2 frame range. They have no operations of their own.
#pragma once

#include "engine/scene/entity.h"

// One collision result of the last world update.
class TCollisionImpact : public RefCounted {
public:
    ~TCollisionImpact() override;  // in collision/entity_collision.cpp, where TSurface is known

    float x = 0, y = 0, z = 0;     // contact point, world coordinates
    float nx = 0, ny = 0, nz = 0;  // unit normal, from the target toward the mover
    float time = 0;                // fraction of the pass's movement at contact
    Ref<TEntity> ent;              // the entity that was hit
    // The hit surface of a mesh target (null otherwise), kept alive: a mesh
    // may replace its surfaces (imported animation) while the result lasts.
    Ref<TSurface> surf;
    int tri = 0;                   // triangle number within surf, from 0
};

// A named range of MD2 keyframes.
class TMD2Ani : public RefCounted {
public:
    int Start = 0;
    int _End = 0;
};
