// Skinned playback pinned bit for bit: the ninja and three copies (one a copy
// of a copy) play different sequences at different times and speeds, with
// transitions, a posed time, a stop and a pivot riding on a bone, for 200
// updates. Every skinned vertex and every bone's matrices, pose and sampled
// keys go into one digest per 50 updates; the figures were taken from the
// skinning as it stood before it was made faster, so any change to what an
// update computes shows here.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "engine/norrix.h"
#include "tests/sample_media.h"
#include "tests/unit/model_digest.h"

namespace {

void DigestPose(ModelDigest& d, const TMesh* mesh) {
    d.Matrix(mesh->mat);
    for (const TSurface* s : mesh->anim_surf_list)
        d.Array(s->vert_coords, 3 * static_cast<size_t>(s->no_verts));
    for (const TBone* b : mesh->bones) {
        d.Matrix(b->mat);
        d.Matrix(b->mat2);
        d.Matrix(b->tform_mat);
        for (float f : {b->px, b->py, b->pz, b->rx, b->ry, b->rz, b->kx, b->ky, b->kz, b->kqw,
                        b->kqx, b->kqy, b->kqz})
            d.Float(f);
    }
    for (float f : {mesh->anim_time, static_cast<float>(mesh->anim_trans),
                    static_cast<float>(mesh->anim_mode), static_cast<float>(mesh->anim_dir)})
        d.Float(f);
}

TEST(AnimationDigest, SkinnedPlaybackOfAnOriginalAndItsCopiesIsPinned) {
    InitEngineModule();
    SampleMedia media({"ninja.b3d"});
    ASSERT_TRUE(media.ok());
    TMesh* ninja = LoadAnimMesh(media.Path("ninja.b3d"));
    ASSERT_NE(ninja, nullptr);
    ASSERT_GE(ninja->bones.size(), 20u);

    // A pivot held by a bone halfway down the skeleton follows its posing.
    TBone* holder = ninja->bones[ninja->bones.size() / 2];
    TPivot* held = TPivot::CreatePivot(holder);
    PositionEntity(held, 0.5f, 1.5f, -0.25f);

    const int walk = ExtractAnimSeq(ninja, 0, 13);
    const int idle = ExtractAnimSeq(ninja, 205, 249);
    const int kick = ExtractAnimSeq(ninja, 72, 82);
    const int part = ExtractAnimSeq(ninja, 2, 7, walk);  // frames 2..7 of the walk
    Animate(ninja, 1, 0.4f, walk);

    std::vector<TMesh*> meshes = {ninja};
    std::vector<uint64_t> digests;
    ModelDigest d;
    for (int update = 1; update <= 200; ++update) {
        switch (update) {
            case 5: {
                auto* a = static_cast<TMesh*>(CopyEntity(ninja));
                PositionEntity(a, 30, 0, 10);
                TurnEntity(a, 0, 45, 0);
                Animate(a, 2, 0.75f, idle);  // ping-pong
                meshes.push_back(a);
                break;
            }
            case 12: {
                auto* b = static_cast<TMesh*>(CopyEntity(ninja));
                PositionEntity(b, -20, 5, 0);
                SetAnimTime(b, 37.3f, 0);
                Animate(b, 3, 1.25f, kick, 6);  // blends into a once-playback
                meshes.push_back(b);
                break;
            }
            case 30: {
                auto* c = static_cast<TMesh*>(CopyEntity(meshes[1]));  // a copy of a copy
                ScaleEntity(c, 1.5f, 1.5f, 1.5f);
                Animate(c, 1, 0.3f, part, 10);
                meshes.push_back(c);
                break;
            }
            case 60:
                Animate(ninja, 2, 1, idle, 8);
                break;
            case 90:
                SetAnimTime(meshes[1], 3.6f, kick);
                break;
            case 110:
                Animate(meshes[1], 1, 2.5f, 0, 4);  // the whole animation, fast
                Animate(meshes[3], 0, 0, walk);     // poses once and stops
                break;
            case 150:
                Animate(ninja, 3, 0.9f, part);
                break;
            default:
                break;
        }
        UpdateWorld(update % 7 == 0 ? 0.5f : 1);
        for (const TMesh* m : meshes) DigestPose(d, m);
        d.Matrix(held->mat);
        if (update % 50 == 0) digests.push_back(d.value());
    }

    const uint64_t pinned[] = {0xf8bda85acc35b13fULL, 0xc278ef53faf0db38ULL, 0xc529c933968a25c7ULL,
                               0x5710eb7ea0870171ULL};
    ASSERT_EQ(digests.size(), std::size(pinned));
    for (size_t i = 0; i < digests.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "after update " << 50 * (i + 1));
        EXPECT_EQ(digests[i], pinned[i]) << "0x" << std::hex << digests[i];
    }
    TEntity::FreeEntities(*TEntity::entity_list);
}

}  // namespace
