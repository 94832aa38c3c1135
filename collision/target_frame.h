// How the collision pass and picking hand an entity to the geometry library:
// its world matrix as a Frame in user coordinates, and a mesh's triangle tree.
#pragma once

#include "collision/geometry/geometry.h"
#include "engine/forward.h"

// The working values behind one caller's frames: made once, overwritten for
// every entity, never freed.
class TargetFrame {
public:
    TargetFrame();
    TargetFrame(const TargetFrame&) = delete;
    TargetFrame& operator=(const TargetFrame&) = delete;

    // The entity's world transform in user coordinates. The engine keeps z
    // negated in its matrices, so the z row and the z column change sign
    // (the k axis keeps its own z). Valid until the next call.
    const Frame* Of(const TEntity& ent);

private:
    Vec3* i_;
    Vec3* j_;
    Vec3* k_;
    Vec3* position_;
    Basis* basis_;
    Frame* frame_;
};

// The mesh's tree, brought up to date first; null for an entity that is not
// a mesh.
const TriangleTree* PolygonCollider(TEntity* ent);

// The surface with the number a hit reports, for a mesh; null otherwise.
TSurface* HitSurface(TEntity* ent, int surface);
