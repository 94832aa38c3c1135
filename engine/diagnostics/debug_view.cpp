#include "engine/diagnostics/debug_view.h"

#include <cmath>

#include "engine/commands/global_commands.h"
#include "engine/commands/mesh_commands.h"
#include "engine/diagnostics/debug_pages.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/surface.h"
#include "engine/scene/camera.h"
#include "engine/scene/entity.h"
#include "platform/keyboard.h"

namespace {

constexpr int kKeypad0 = 96;
constexpr int kKeypad1 = 97;
constexpr int kKeypadMultiply = 106;
constexpr int kKeypadPlus = 107;
constexpr int kKeypadMinus = 109;
constexpr int kKeypadDivide = 111;

bool Pressed(int key) { return KeyPressCount(key) > 0; }

void Draw(const DebugLines& lines) {
    for (const DebugLine& line : lines) Text(line.x, line.y, line.text);
}

// False before the helper is made and after something freed it (a freed
// entity has left the entity list and lost its link).
bool Listed(const TMesh* helper) { return helper && helper->link; }

// Puts a new helper in the slot; the view's own reference moves to it.
void Keep(TMesh*& slot, TMesh* helper) {
    if (slot) slot->Release();
    helper->Retain();
    slot = helper;
}

}  // namespace

int TDebug::DebugWorld() {
    Draw(DebugWorldLines());
    return 0;
}

TEntity* TDebug::DebugEntity(TEntity* ent, TCamera* cam) {
    if (!ent) return nullptr;

    int count = 0;
    if (TEntity* previous = ent->GetChildFromAll(debug_index, count)) previous->EntityColor(255, 255, 255);

    if (Pressed(kKeypadPlus)) ++debug_index;
    if (Pressed(kKeypadMinus)) --debug_index;
    const int n = TEntity::CountAllChildren(ent, 0);
    if (debug_index < 0) debug_index = 0;
    if (debug_index > n) debug_index = n;

    count = 0;
    TEntity* sel = ent->GetChildFromAll(debug_index, count);
    if (!sel) sel = ent;

    TSurface* surf = nullptr;
    if (auto* mesh = dynamic_cast<TMesh*>(sel)) {
        if (Pressed(kKeypadDivide)) --debug_surface_no;
        if (Pressed(kKeypadMultiply)) ++debug_surface_no;
        if (debug_surface_no < 1) debug_surface_no = 1;
        if (debug_surface_no > mesh->CountSurfaces()) debug_surface_no = mesh->CountSurfaces();
        surf = GetSurface(mesh, debug_surface_no);
    } else {
        debug_surface_no = 0;
    }

    if (Pressed(kKeypad0)) debug_helpers = 1 - debug_helpers;

    UpdateBoundingSphere(sel);
    UpdateSurface(sel, surf);
    UpdateMarker(sel, cam);

    // Read in order, so the highest page pressed wins.
    for (int page = 1; page <= 5; ++page)
        if (Pressed(kKeypad1 + page - 1)) debug_page = page;

    Draw({DebugHeaderLine(debug_index, n, sel)});
    switch (debug_page) {
    case 1: EntityInfo1(sel); break;
    case 2: EntityInfo2(sel, surf); break;
    case 3: EntityInfo3(sel, surf); break;
    case 4:
    case 5: EntityInfo4(sel, cam); break;
    default: break;
    }
    return sel;
}

int TDebug::UpdateBoundingSphere(TEntity* ent) {
    if (!Listed(debug_sphere)) {
        Keep(debug_sphere, TMesh::CreateSphere(16, nullptr));
        debug_sphere->EntityAlpha(0.25f);
        debug_sphere->EntityColor(255, 0, 0);
    }
    auto* mesh = dynamic_cast<TMesh*>(ent);
    if (debug_helpers == 0 || !mesh) {
        debug_sphere->HideEntity();
        return 0;
    }
    debug_sphere->ShowEntity();

    const DebugPoint centre = DebugBoxCentre(mesh);
    debug_sphere->PositionEntity(centre.x, centre.y, centre.z, 1);

    // The sphere has radius 1: scale it to the cull radius under the largest
    // global scale.
    const float r = std::fabs(ent->cull_radius);
    const float x = r * ent->EntityScaleX(1);
    const float y = r * ent->EntityScaleY(1);
    const float z = r * ent->EntityScaleZ(1);
    float largest = z;
    if (x >= y && x >= z)
        largest = x;
    else if (y >= x && y >= z)
        largest = y;
    const float s = std::fabs(largest);
    debug_sphere->ScaleEntity(s, s, s, 0);
    return 0;
}

int TDebug::UpdateSurface(TEntity* ent, TSurface* surf) {
    if (!Listed(debug_highlight_mesh)) {
        Keep(debug_highlight_mesh, TMesh::CreateMesh(nullptr));
        debug_highlight_surf = debug_highlight_mesh->CreateSurface(nullptr);
        debug_highlight_mesh->EntityColor(255, 0, 0);
        debug_highlight_mesh->EntityAlpha(0.5f);
        // Drawn after every other mesh and without the depth test.
        debug_highlight_mesh->EntityOrder(-99);
    } else {
        // Surfaces past the first only hold what did not fit into it.
        for (TSurface* s : *debug_highlight_mesh->surf_list) s->ClearSurface(1, 1);
    }
    if (debug_helpers == 0 || !surf) {
        debug_highlight_mesh->HideEntity();
        return 0;
    }
    debug_highlight_mesh->ShowEntity();

    // Three vertices of its own for every triangle: a surface of more than
    // 21,845 triangles continues in a further surface, as 16-bit corners
    // cannot reach past 65,535.
    TSurface* target = debug_highlight_surf;
    const int tris = surf->CountTriangles();
    for (int i = 0; i < tris; ++i) {
        target = debug_highlight_mesh->SurfaceWithRoom(target, 3);
        int corner_vertex[3];
        for (int corner = 0; corner < 3; ++corner) {
            const int v = surf->TriangleVertex(i, corner);
            TEntity::TFormPoint(surf->VertexX(v), surf->VertexY(v), surf->VertexZ(v), ent, nullptr);
            corner_vertex[corner] =
                target->AddVertex(TEntity::TFormedX(), TEntity::TFormedY(), TEntity::TFormedZ(), 0, 0, 0);
        }
        target->AddTriangle(corner_vertex[0], corner_vertex[1], corner_vertex[2]);
    }
    // Moves nothing, but marks the mesh changed so its bounds (and culling)
    // follow the new vertices.
    debug_highlight_mesh->PositionMesh(0, 0, 0);
    return 0;
}

int TDebug::UpdateMarker(TEntity* ent, TCamera* cam) {
    Draw(DebugMarkerLines(ent, cam));
    return 0;
}

int TDebug::EntityInfo1(TEntity* ent) {
    Draw(DebugPositionLines(ent));
    return 0;
}

int TDebug::EntityInfo2(TEntity* ent, TSurface* surf) {
    Draw(DebugSurfaceLines(ent, surf, debug_surface_no));
    return 0;
}

int TDebug::EntityInfo3(TEntity* ent, TSurface* surf) {
    Draw(DebugBrushLines(ent, surf, debug_surface_no));
    return 0;
}

int TDebug::EntityInfo4(TEntity* ent, TCamera* cam) {
    Draw(DebugCameraLines(ent, cam));
    return 0;
}
