// TBone: one joint of a mesh's skeleton. Bones are children of their mesh or
// of other bones and are made only by the B3D reader; they are never drawn.
//
// Matrices: `mat` is the bone's world matrix once the skeleton has been
// animated; until then it holds the bind pose in mesh space. `mat2` is the
// pose in mesh space (local pose chained through bone ancestors only),
// `inv_mat` the inverse bind pose in mesh space, and `tform_mat` = mat2 x
// inv_mat takes a rest-pose vertex to its posed place.
//
// Keys: copies of a bone share its keys (they are large and a copy seldom
// changes them); `keys` reads them, and every change goes through OwnKeys,
// which first gives the bone a copy of its own when another bone shares
// them, so a change to one bone's keys never reaches another's.
//
// Freeing: FreeEntity on a bone of a living skeleton only drops its keys; the
// bone stays in its mesh's bones array, its parent's children and the entity
// list, so the skeleton keeps its shape and numbering. When the bone's parent
// is itself being freed (or the bone has none), the bone leaves every list
// with it, so freeing a mesh takes its whole skeleton along.
#pragma once

#include "engine/animation/bone_animation.h"
#include "engine/math/matrix.h"
#include "engine/scene/entity.h"

class TBone final : public TEntity {
public:
    // Rest pose relative to the parent, in the entity's stored form.
    float n_px = 0, n_py = 0, n_pz = 0;
    float n_sx = 0, n_sy = 0, n_sz = 0;
    float n_rx = 0, n_ry = 0, n_rz = 0;
    float n_qw = 0, n_qx = 0, n_qy = 0, n_qz = 0;  // converted form, like the keys
    Ref<const TAnimationKeys> keys;  // null on a new bone and after FreeEntity; may be shared
    TMatrix mat2;
    TMatrix inv_mat;           // zero until the model reader sets it
    TMatrix tform_mat;
    // The pose AnimateMesh sampled last: a transition starts from it.
    float kx = 0, ky = 0, kz = 0;
    float kqw = 0, kqx = 0, kqy = 0, kqz = 0;
    // Set while a posing of its mesh has yet to reach this bone (the pass's
    // number, 0 otherwise): a bone posed earlier in the pass then leaves it
    // alone, since its own posing rebuilds it and what hangs on it.
    unsigned waiting_pass = 0;

    // The keys for changing them, this bone's own (copied from the shared
    // ones first when another bone holds them too); null without keys.
    TAnimationKeys* OwnKeys();

    // The bone and its subtree, with independent keys (shared until one of
    // them is changed) and matrices.
    TEntity* CopyEntity(TEntity* parent) override;
    int Update() override { return 0; }
    int FreeEntity() override;

    static int UpdateBoneChildren(TEntity* /*ent*/) { return 0; }
};
