// The texts of the debug view (TDebug), as lines with their window pixel
// positions (origin top left). Building them needs no OpenGL context; TDebug
// draws each line with one Text call.
#pragma once

#include <string>
#include <vector>

#include "engine/forward.h"

struct DebugLine {
    int x = 0;
    int y = 0;
    std::string text;
    bool operator==(const DebugLine&) const = default;
};
using DebugLines = std::vector<DebugLine>;

// StringFromFloat of value, with magnitudes below 0.0001 shown as 0 (the
// position page's rule, which keeps rounding noise off the screen).
std::string DebugValue(float value);

// Counts of the entity list by class: all, cameras, lights, pivots, meshes
// (every mesh subclass included), sprites, bones.
DebugLines DebugWorldLines();

// "Entity: index/count. Name: ... Class: ..." at (0, 0).
DebugLine DebugHeaderLine(int index, int count, TEntity* sel);

// Page 1: global and local position and angles, and the world matrix.
DebugLines DebugPositionLines(TEntity* ent);
// Page 2: the selected surface's counts against the mesh's.
DebugLines DebugSurfaceLines(TEntity* ent, TSurface* surf, int surface_no);
// Page 3: the surface's brush at x 0 and the entity's at x 200.
DebugLines DebugBrushLines(TEntity* ent, TSurface* surf, int surface_no);
// Pages 4 and 5: the entity's view test against cam.
DebugLines DebugCameraLines(TEntity* ent, TCamera* cam);

// The centre of a mesh's box as GetBounds last computed it, in world
// coordinates.
struct DebugPoint {
    float x = 0, y = 0, z = 0;
};
DebugPoint DebugBoxCentre(TMesh* mesh);

// "X" at the projected centre of a mesh's box and "O" at the projected
// global position of ent; nothing without a camera. A projection that lands
// outside the int range (a point on the camera's plane) draws no marker.
DebugLines DebugMarkerLines(TEntity* ent, TCamera* cam);
