#include "engine/mesh/mesh.h"

#include "engine/material/brush.h"

TMesh::TMesh() : surf_list(new TSurfaceList), col_tree(new TColTree) {}

TMesh::~TMesh() = default;

TMesh* TMesh::CreateMesh(TEntity* parent) {
    // Held until the entity list holds it, so memory running out on the way
    // frees it again.
    Ref<TMesh> mesh = new TMesh;
    mesh->class_name = "Mesh";
    mesh->AttachEntity(parent);
    return mesh.get();
}

TEntity* TMesh::CopyEntity(TEntity* parent) {
    auto* copy = new TMesh;
    CopyBaseEntity(copy, parent);

    copy->auto_fade = auto_fade;
    copy->fade_near = fade_near;
    copy->fade_far = fade_far;
    if (brush) copy->brush = brush->Copy();
    copy->anim = anim;
    copy->anim_render = anim_render;
    copy->anim_mode = anim_mode;
    copy->anim_time = anim_time;
    copy->anim_speed = anim_speed;
    copy->anim_seq = anim_seq;
    copy->anim_trans = anim_trans;
    copy->anim_dir = anim_dir;
    copy->anim_seqs_first = anim_seqs_first;
    copy->anim_seqs_last = anim_seqs_last;
    copy->no_seqs = no_seqs;
    copy->anim_update = anim_update;

    copy->min_x = min_x, copy->min_y = min_y, copy->min_z = min_z;
    copy->max_x = max_x, copy->max_y = max_y, copy->max_z = max_z;
    copy->no_surfs = no_surfs;
    copy->surf_list = surf_list;
    copy->col_tree = col_tree;
    copy->reset_bounds = reset_bounds;

    // The copy deforms its own positions and shares the bone numbers and
    // weights with the surface that holds them. Its buffers are made when it
    // is first drawn, so copying needs no GL context.
    for (TSurface* src : anim_surf_list) {
        Ref<TSurface> s = new TSurface;
        s->no_verts = src->no_verts;
        s->vert_coords = src->vert_coords;
        s->weights_from = &src->WeightsHolder();
        s->vbo_enabled = src->vbo_enabled;
        s->vert_array_size = src->vert_array_size;
        s->tri_array_size = src->tri_array_size;
        s->vmin = src->vmin;
        s->vmax = src->vmax;
        copy->anim_surf_list.AddLast(s);
    }

    int count = 0;
    CopyBonesList(copy, copy->bones, count);
    return copy;
}

int TMesh::FreeEntity() {
    Ref<TMesh> keep(this);  // the entity list may hold the last reference
    TEntity::FreeEntity();
    anim_surf_list.Clear();
    bones.clear();
    return 0;
}
