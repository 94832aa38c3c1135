// A mesh's holder of its collision triangle tree.
//
// Mesh-level edits (adding a mesh into it, flipping, fitting, scaling,
// rotating, positioning, making a surface) only raise `reset_col_tree`; the
// tree is rebuilt lazily when a collision or pick next tests the mesh
// (TreeCheck). Editing a single surface flags nothing, so a tree built before
// such an edit stays in use until the mesh is flagged. Copies of a mesh hold
// the same holder, so flagging one flags all of them and one tree serves all.
#pragma once

#include "engine/forward.h"

struct TriangleTree;

class TColTree : public RefCounted {
public:
    TColTree() = default;
    ~TColTree() override;
    TColTree(const TColTree&) = delete;
    TColTree& operator=(const TColTree&) = delete;

    // The geometry library's tree of the mesh, in the mesh's own user
    // coordinates; null until the first TreeCheck. Owned.
    TriangleTree* c_col_tree = nullptr;
    // 1 = the tree no longer matches the mesh and is rebuilt before its next use.
    int reset_col_tree = 0;

    // Makes c_col_tree current for `mesh`: frees a flagged tree and builds one
    // from the mesh's surfaces when there is none. Surfaces without triangles
    // or vertices add nothing; a triangle naming a vertex its own surface does
    // not have is left out (the triangle numbers of the others stay). Returns 0.
    int TreeCheck(TMesh* mesh);
};
