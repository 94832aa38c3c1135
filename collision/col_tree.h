// A mesh's holder of its collision triangle tree.
//
// Mesh-level edits (adding a mesh into it, flipping, fitting, scaling,
// rotating, positioning, making a surface) only raise `reset_col_tree`; the
// tree is rebuilt lazily when a collision or pick next tests the mesh. Copies
// of a mesh hold the same holder, so flagging one flags all of them.
#pragma once

#include "platform/object.h"

class TColTree : public RefCounted {
public:
    // 1 = the tree no longer matches the mesh and is rebuilt before its next use.
    int reset_col_tree = 0;
};
