/*
 * Builds the text of the debug pages as lists of x, y and text entries and leaves the drawing to
 * the caller. The page functions read the selected entity, its surface, its brushes and the
 * camera, and lay their rows out 20 units apart. The marker lines differ: their positions come
 * from projecting world points through the camera. That path runs through result values shared
 * with other code, those of the point transform and of the camera projection, so each is read
 * right after the call that sets it.
 */
#include "engine/diagnostics/debug_pages.h"

#include <cmath>

#include "engine/commands/camera_commands.h"
#include "engine/material/brush.h"
#include "engine/material/texture.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/surface.h"
#include "engine/scene/bone.h"
#include "engine/scene/camera.h"
#include "engine/scene/entity.h"
#include "engine/scene/light.h"
#include "engine/scene/pivot.h"
#include "engine/scene/sprite.h"
#include "platform/text.h"

// Shows tiny values as plain 0, which also drops the sign of a negative zero: -0.00005 becomes 0,
// while 0.5 stays. NaN fails the comparison and is shown as it is.
std::string DebugValue(float value) {
    // Compared in float, so that 0.0001 given as a float is still shown.
    return StringFromFloat(std::fabs(value) < 0.0001f ? 0.0f : value);
}

// Counts by dynamic_cast, so an entity also counts for a base class of its own class. The class
// counts therefore need not add up to the total. Without an entity list every count is 0.
DebugLines DebugWorldLines() {
    int all = 0, cameras = 0, lights = 0, pivots = 0, meshes = 0, sprites = 0, bones = 0;
    if (TEntity::entity_list) {
        for (TEntity* e : *TEntity::entity_list) {
            ++all;
            cameras += dynamic_cast<TCamera*>(e) != nullptr;
            lights += dynamic_cast<TLight*>(e) != nullptr;
            pivots += dynamic_cast<TPivot*>(e) != nullptr;
            meshes += dynamic_cast<TMesh*>(e) != nullptr;
            sprites += dynamic_cast<TSprite*>(e) != nullptr;
            bones += dynamic_cast<TBone*>(e) != nullptr;
        }
    }
    return {{0, 120, "Entities: " + StringFromInt(all)},  {0, 140, "Cameras: " + StringFromInt(cameras)},
            {0, 160, "Lights: " + StringFromInt(lights)}, {0, 180, "Pivots: " + StringFromInt(pivots)},
            {0, 200, "Meshes: " + StringFromInt(meshes)}, {0, 220, "Sprites: " + StringFromInt(sprites)},
            {0, 240, "Bones: " + StringFromInt(bones)}};
}

// Expects a non-null sel; index and count are printed as given, with no range check.
DebugLine DebugHeaderLine(int index, int count, TEntity* sel) {
    return {0, 0,
            "Entity: " + StringFromInt(index) + "/" + StringFromInt(count) + ". Name: " + sel->name +
                ". Class: " + sel->class_name};
}

DebugLines DebugPositionLines(TEntity* ent) {
    DebugLines lines = {{0, 40, "1. Entity Position Info"}};
    // A block fills seven rows, from y to y + 120. The global one takes 80 to 200 and the local
    // one 240 to 360, which leaves the matrix free to start at 400.
    auto block = [&](int y, const char* title, int glob) {
        lines.push_back({0, y, title});
        lines.push_back({0, y + 20, "X: " + DebugValue(ent->EntityX(glob))});
        lines.push_back({0, y + 40, "Y: " + DebugValue(ent->EntityY(glob))});
        lines.push_back({0, y + 60, "Z: " + DebugValue(ent->EntityZ(glob))});
        lines.push_back({0, y + 80, "Pitch: " + DebugValue(ent->EntityPitch(glob))});
        lines.push_back({0, y + 100, "Yaw: " + DebugValue(ent->EntityYaw(glob))});
        lines.push_back({0, y + 120, "Roll: " + DebugValue(ent->EntityRoll(glob))});
    };
    block(80, "Global:", 1);
    block(240, "Local:", 0);
    // Screen row r shows row r of the matrix, so its columns stay columns and
    // the translation stands at x 300.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) lines.push_back({100 * c, 400 + 20 * r, DebugValue(ent->mat.grid[c][r])});
    return lines;
}

namespace {

// The surface count of ent when it is a mesh, else 0.
int MeshSurfaces(TEntity* ent) {
    // The cast also gives null for a null ent, so that case yields 0 too.
    auto* mesh = dynamic_cast<TMesh*>(ent);
    return mesh ? mesh->CountSurfaces() : 0;
}

// Writes one brush as a column at x, so two brushes can stand side by side. The fixed fields take
// rows 100 to 220 and the texture layers follow below.
void AddBrushBlock(DebugLines& lines, int x, const TBrush& brush) {
    lines.push_back({x, 100, "Name: " + brush.name});
    lines.push_back({x, 120, "Red: " + StringFromFloat(brush.red)});
    lines.push_back({x, 140, "Green: " + StringFromFloat(brush.green)});
    lines.push_back({x, 160, "Blue: " + StringFromFloat(brush.blue)});
    lines.push_back({x, 180, "Alpha: " + StringFromFloat(brush.alpha)});
    lines.push_back({x, 200, "Blend: " + StringFromInt(brush.blend)});
    lines.push_back({x, 220, "FX: " + StringFromInt(brush.fx)});
    for (int k = 0; k < 4; ++k) {
        const TTexture* tex = brush.tex[k].get();
        if (!tex) continue;
        const std::string layer = "Tex" + StringFromInt(k);
        // The row depends on the slot, not on how many textures came before, so an empty slot
        // leaves a gap and the others stay in place. Slot 2 starts at 240 + 120 = 360.
        const int y = 240 + 60 * k;
        lines.push_back({x, y, layer + " Name: " + tex->file});
        lines.push_back({x, y + 20, layer + " Flags: " + StringFromInt(tex->flags)});
        lines.push_back({x, y + 40, layer + " Blend: " + StringFromInt(tex->blend)});
    }
}

// Truncated toward zero; false when the value has no int (NaN, or a point
// projected from the camera's own plane).
bool PixelFromFloat(float value, int& pixel) {
    // The test is written as a negated range so that NaN, which fails both comparisons, is refused
    // as well. It must come before the cast, because converting a float outside int's range is
    // undefined. The upper bound is exclusive since 2147483648 is one past the largest int. On
    // failure pixel keeps its old value.
    if (!(value >= -2147483648.0f && value < 2147483648.0f)) return false;
    pixel = static_cast<int>(value);
    return true;
}

// Takes a point in world space and a non-null camera. CameraProject must run first because
// ProjectedX and ProjectedY read what it left behind. If either coordinate has no int, no marker
// is added.
void AddMarker(DebugLines& lines, TCamera* cam, float x, float y, float z, const char* text) {
    cam->CameraProject(x, y, z);
    int px = 0, py = 0;
    if (PixelFromFloat(ProjectedX(), px) && PixelFromFloat(ProjectedY(), py)) lines.push_back({px, py, text});
}

}  // namespace

DebugLines DebugSurfaceLines(TEntity* ent, TSurface* surf, int surface_no) {
    auto* mesh = dynamic_cast<TMesh*>(ent);
    // Tested before surf, so an entity that is not a mesh gets this single line without the page
    // title.
    if (!mesh) return {{0, 80, "Entity is not a mesh!"}};
    DebugLines lines = {{0, 40, "2. Surface Info"}};
    if (!surf) {
        lines.push_back({0, 80, "No surface"});
        return lines;
    }
    // The number is a label from the caller and is not used to look surf up, so the two have to
    // match. The pairs below set the surface's count against the whole mesh's.
    lines.push_back({0, 80, "Surface " + StringFromInt(surface_no) + "/" + StringFromInt(mesh->CountSurfaces())});
    lines.push_back({0, 100,
                     "Vertices: " + StringFromInt(surf->CountVertices()) + "/" + StringFromInt(mesh->CountVertices())});
    lines.push_back({0, 120, "Triangles: " + StringFromInt(surf->CountTriangles()) + "/" +
                                 StringFromInt(mesh->CountTriangles())});
    lines.push_back({0, 160, "Alpha Enabled: " + StringFromInt(surf->alpha_enable)});
    lines.push_back({0, 200, "Surf Vmin: " + StringFromInt(surf->vmin)});
    lines.push_back({0, 220, "Surf Vmax: " + StringFromInt(surf->vmax)});
    return lines;
}

// Puts the surface's brush at x 0 and the entity's at x 200. A missing surface or brush is
// reported in its own column and does not stop the other. Here ent may be something other than a
// mesh, but it must not be null.
DebugLines DebugBrushLines(TEntity* ent, TSurface* surf, int surface_no) {
    DebugLines lines = {{0, 40, "3. Brush Info"}};
    if (!surf) {
        lines.push_back({0, 100, "No surface"});
    } else {
        lines.push_back(
            {0, 80, "Surface " + StringFromInt(surface_no) + "/" + StringFromInt(MeshSurfaces(ent)) + " Brush:"});
        if (surf->brush)
            AddBrushBlock(lines, 0, *surf->brush);
        else
            lines.push_back({0, 100, "No brush"});
    }
    lines.push_back({200, 80, "Entity Brush:"});
    if (ent->brush)
        AddBrushBlock(lines, 200, *ent->brush);
    else
        lines.push_back({200, 100, "No brush"});
    return lines;
}

DebugLines DebugCameraLines(TEntity* ent, TCamera* cam) {
    DebugLines lines = {{0, 40, "3. Camera Info"}};
    // The camera's answer is printed as a number, without the rounding of DebugValue.
    if (cam)
        lines.push_back({0, 80, "EntityInView: " + StringFromFloat(cam->EntityInView(ent))});
    else
        lines.push_back({0, 80, "Camera entity not specified!"});
    return lines;
}

// Takes the middle of the mesh's bounds in its own space, then moves it to world space, which the
// null destination stands for. With min_x 2 and max_x 6 the local x is 2 + 4 / 2 = 4. The call
// replaces the shared TFormed values, so an earlier transform's result must be read before it.
DebugPoint DebugBoxCentre(TMesh* mesh) {
    TEntity::TFormPoint(mesh->min_x + (mesh->max_x - mesh->min_x) / 2, mesh->min_y + (mesh->max_y - mesh->min_y) / 2,
                        mesh->min_z + (mesh->max_z - mesh->min_z) / 2, mesh, nullptr);
    return {TEntity::TFormedX(), TEntity::TFormedY(), TEntity::TFormedZ()};
}

// Gives up to two markers: "X" at the box centre, for meshes, and "O" at the entity's global
// position. They differ when the geometry is not centred on the entity's origin. Without a camera
// nothing can be projected and the list is empty.
DebugLines DebugMarkerLines(TEntity* ent, TCamera* cam) {
    DebugLines lines;
    if (!cam) return lines;
    if (auto* mesh = dynamic_cast<TMesh*>(ent)) {
        const DebugPoint c = DebugBoxCentre(mesh);
        AddMarker(lines, cam, c.x, c.y, c.z, "X");
    }
    AddMarker(lines, cam, ent->EntityX(1), ent->EntityY(1), ent->EntityZ(1), "O");
    return lines;
}
