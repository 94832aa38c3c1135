// Drawing belongs to the renderer (engine/render/). Until its TMesh::Update
// and TMesh::Alpha land, a mesh draws nothing and needs no blending; delete
// this file in the same change that defines them there.

#include "engine/mesh/mesh.h"

int TMesh::Update() { return 0; }

int TMesh::Alpha() {
    for (TSurface* s : *surf_list) s->alpha_enable = 0;
    return 0;
}
