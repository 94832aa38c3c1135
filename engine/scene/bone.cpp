#include "engine/scene/bone.h"

TEntity* TBone::CopyEntity(TEntity* parent) {
    auto* copy = new TBone;
    CopyBaseEntity(copy, parent, false);
    copy->n_px = n_px, copy->n_py = n_py, copy->n_pz = n_pz;
    copy->n_sx = n_sx, copy->n_sy = n_sy, copy->n_sz = n_sz;
    copy->n_rx = n_rx, copy->n_ry = n_ry, copy->n_rz = n_rz;
    copy->n_qw = n_qw, copy->n_qx = n_qx, copy->n_qy = n_qy, copy->n_qz = n_qz;
    copy->keys = keys;
    copy->kx = kx, copy->ky = ky, copy->kz = kz;
    copy->kqw = kqw, copy->kqx = kqx, copy->kqy = kqy, copy->kqz = kqz;
    copy->mat2 = mat2;
    copy->inv_mat = inv_mat;
    copy->tform_mat = tform_mat;
    return copy;
}

TAnimationKeys* TBone::OwnKeys() {
    if (!keys) return nullptr;
    if (keys->RefCount() > 1) keys = keys->Copy();
    // Only this bone holds them now, so they may change through it.
    return const_cast<TAnimationKeys*>(keys.get());
}

int TBone::FreeEntity() {
    keys = nullptr;
    // A parent that has left the entity list is being freed (or is gone):
    // the skeleton goes with it instead of staying listed with nothing to
    // animate it.
    const bool parent_listed = parent && parent->link && parent->link->Listed();
    if (!parent_listed) TEntity::FreeEntity();
    return 0;
}
