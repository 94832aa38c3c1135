// UpdateWorld poses every animated model every frame: skinning a skeleton and
// stepping a keyframe model must allocate nothing once playback has started.
// Irrlicht's sample ninja (skinned B3D) and sydney (MD2) are the models.
#include <gtest/gtest.h>

#include <vector>

#include "engine/norrix.h"
#include "tests/allocation_counter.h"
#include "tests/sample_media.h"

namespace {

TEST(AnimationAllocation, PlaybackOfSkinnedAndKeyframeModelsAllocatesNothing) {
    InitEngineModule();
    SampleMedia media({"ninja.b3d", "sydney.md2"});
    ASSERT_TRUE(media.ok());
    TMesh* ninja = LoadAnimMesh(media.Path("ninja.b3d"));
    ASSERT_NE(ninja, nullptr);
    ASSERT_EQ(ninja->anim_surf_list.Count(), 1);
    testing::internal::CaptureStdout();  // the MD2 reader reports to the console
    TMesh* sydney = TMesh::LoadMD2(media.Path("sydney.md2"));
    testing::internal::GetCapturedStdout();
    ASSERT_NE(sydney, nullptr);

    Animate(ninja, 1, 0.5f);
    sydney->AnimateMD2(1, 0.25f, 0, -1, 0);
    UpdateWorld(1);
    UpdateWorld(1);

    const std::vector<float> skin = ninja->anim_surf_list.First()->vert_coords;
    const std::vector<float> keyframe = sydney->surf_list->First()->vert_coords;
    const long before = allocations;
    for (int frame = 0; frame < 10; ++frame) UpdateWorld(1);
    EXPECT_EQ(allocations - before, 0);
    // The frames did pose both models.
    EXPECT_NE(ninja->anim_surf_list.First()->vert_coords, skin);
    EXPECT_NE(sydney->surf_list->First()->vert_coords, keyframe);

    TEntity::FreeEntities(*TEntity::entity_list);
}

}  // namespace
