#include "collision/col_tree.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "collision/geometry/geometry.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/surface.h"

TColTree::~TColTree() {
    c_tree_free(c_col_tree);
    c_col_tree = nullptr;
}

int TColTree::TreeCheck(TMesh* mesh) {
    if (reset_col_tree == 1) {
        c_tree_free(c_col_tree);
        c_col_tree = nullptr;
        reset_col_tree = 0;
    }
    if (c_col_tree || !mesh) return 0;

    MeshList* list = c_mesh_list_new();
    // Corners are offset into the mesh-wide vertex numbering in 32 bits, so
    // meshes beyond 32,768 or 65,536 vertices keep every triangle on its own
    // vertices.
    int32_t offset = 0;
    std::vector<int32_t> corners;
    std::vector<float> coords;
    const int count = mesh->CountSurfaces();
    for (int s = 1; s <= count; ++s) {
        const TSurface* surf = mesh->GetSurface(s);
        if (!surf) continue;
        const int tris = EntriesHeld(surf->tris, 3, surf->no_tris);
        const int verts = EntriesHeld(surf->vert_coords, 3, surf->no_verts);
        if (tris <= 0 || verts <= 0) continue;

        // The stored form has corners reversed and z negated; the tree holds
        // the mesh in user coordinates and user corner order, which decides
        // the side from which a triangle can be hit.
        corners.resize(size_t(tris) * 3);
        for (int t = 0; t < tris; ++t) {
            for (int c = 0; c < 3; ++c) {
                const int32_t v = surf->tris[size_t(t) * 3 + size_t(2 - c)];
                // A corner past its own surface's vertices would land on the
                // next surface's: -1 makes the library leave the triangle out.
                corners[size_t(t) * 3 + size_t(c)] = v < verts ? offset + v : -1;
            }
        }
        coords.assign(surf->vert_coords.begin(), surf->vert_coords.begin() + size_t(verts) * 3);
        for (int v = 0; v < verts; ++v) coords[size_t(v) * 3 + 2] = -coords[size_t(v) * 3 + 2];

        c_mesh_list_append(list, tris, verts, corners.data(), coords.data(), s);
        offset += verts;
    }
    c_col_tree = c_tree_build(list);
    c_mesh_list_free(list);
    return 0;
}
