// TPick: which pickable entity a segment meets first, and the last pick's
// results.
//
// Pick sweeps a sphere of a given radius (0 for a thin ray) along a segment
// against every visible entity of pick_ent_list, each by its pick mode (1
// sphere of radius_x, 2 a mesh's triangles, 3 its collision box), and keeps
// the earliest contact; on equal times the entity later in the list wins.
// CameraPick, EntityPick and LinePick build the segment; EntityVisible picks
// between two entities and leaves the results as they were.
//
// A pick that hits nothing sets picked_ent to null and picked_time to 1; the
// other results keep the last hit's values. The picked entity and surface
// stay alive until the next pick replaces them, even when the entity is freed
// meanwhile. Picks and the collision pass share the geometry library's
// contact record and never interleave (one thread).
#pragma once

#include "engine/forward.h"

class TPick {
public:
    // Entities with a pick mode, in the order they became pickable. Made by
    // InitEngineModule.
    static inline TList<TEntity>* pick_ent_list = nullptr;

    // ---- the last pick's results ----
    // Contact point (world) and unit normal (facing the segment's start).
    static inline float picked_x = 0, picked_y = 0, picked_z = 0;
    static inline float picked_nx = 0, picked_ny = 0, picked_nz = 0;
    static inline float picked_time = 0;  // fraction of the segment; 1 when nothing was hit
    static inline TEntity* picked_ent = nullptr;    // null when nothing was hit
    static inline TSurface* picked_surf = nullptr;  // the picked mesh's surface, else null
    static inline int picked_tri = 0;               // within picked_surf, from 0

    // Through the window point (x, y), in pixels with y from the top, from
    // the camera's near plane to its far plane, with the matrices of the
    // camera's last update. A camera never drawn picks nothing.
    static TEntity* CameraPick(TCamera* cam, float x, float y);
    // Along ent's own z axis over range (in ent's units, so its scale
    // applies), from its world position; ent itself is not left out.
    static TEntity* EntityPick(TEntity* ent, float range);
    // From (x, y, z) over (dx, dy, dz), world coordinates.
    static TEntity* LinePick(float x, float y, float z, float dx, float dy, float dz,
                             float radius = 0);
    // 1 when nothing pickable lies on the line from src's to dest's world
    // position, or dest is the first thing on it; else 0. The picked results
    // are left as they were.
    static int EntityVisible(TEntity* src, TEntity* dest);

    static float PickedX() { return picked_x; }
    static float PickedY() { return picked_y; }
    static float PickedZ() { return picked_z; }
    static float PickedNX() { return picked_nx; }
    static float PickedNY() { return picked_ny; }
    static float PickedNZ() { return picked_nz; }
    static float PickedTime() { return picked_time; }
    static TEntity* PickedEntity() { return picked_ent; }
    static TSurface* PickedSurface() { return picked_surf; }
    static int PickedTriangle() { return picked_tri; }

    // The segment from a to b (world coordinates); the picked entity or null.
    static TEntity* Pick(float ax, float ay, float az, float bx, float by, float bz, float radius);
};
