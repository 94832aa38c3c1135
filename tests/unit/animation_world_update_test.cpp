// UpdateWorld over a real skeleton: which pose each update shows, and the
// collision pass running before any animation step.
#include <gtest/gtest.h>

#include "engine/animation/bone_animation.h"
#include "engine/commands/animation_commands.h"
#include "engine/commands/collision_commands.h"
#include "engine/commands/entity_commands.h"
#include "engine/mesh/mesh.h"
#include "engine/module.h"
#include "engine/scene/bone.h"
#include "engine/scene/pivot.h"

namespace {

class WorldUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitEngineModule();
        mesh = TMesh::CreateMesh(nullptr);
        mesh->anim = 1;
        mesh->anim_seqs_last[0] = 10;
        // One bone whose x follows the frame: position keys x = 0 at frame
        // 0 and x = 10 at frame 10, no rotation keys (rest rotation kept).
        bone = new TBone;
        bone->class_name = "Bone";
        bone->n_qw = 1;
        bone->inv_mat.LoadIdentity();
        bone->keys = new TAnimationKeys;
        bone->OwnKeys()->SetFrames(10);
        bone->OwnKeys()->flags[0] = TAnimationKeys::kPosition;
        bone->OwnKeys()->flags[10] = TAnimationKeys::kPosition;
        bone->OwnKeys()->px[10] = 10;
        bone->AttachEntity(mesh);
        mesh->bones.push_back(bone);
    }
    void TearDown() override {
        ClearCollisions();
        TEntity::FreeEntities(*TEntity::entity_list);
    }

    TMesh* mesh = nullptr;
    TBone* bone = nullptr;
};

TEST_F(WorldUpdateTest, EachUpdatePosesTheTimeBeforeItsStep) {
    Animate(mesh, 1, 3, 0, 0);
    const float posed[] = {0, 3, 6, 9, 2};  // 12 loops to 2
    for (float x : posed) {
        UpdateWorld(1);
        EXPECT_FLOAT_EQ(bone->px, x);
    }
    EXPECT_EQ(mesh->anim_render, 1);

    SetAnimTime(mesh, 14, 0);  // wraps to 4 and poses at once
    EXPECT_FLOAT_EQ(bone->px, 4);
    UpdateWorld(1);
    EXPECT_FLOAT_EQ(bone->px, 4);  // posed, not stepped
}

TEST_F(WorldUpdateTest, TransitionBlendsFromTheLastPoseToTheNewSequence) {
    bone->OwnKeys()->flags[5] = TAnimationKeys::kPosition;  // a key on the line, at the new start
    bone->OwnKeys()->px[5] = 5;
    const int seq = ExtractAnimSeq(mesh, 5, 10, 0);
    SetAnimTime(mesh, 2, 0);
    Animate(mesh, 1, 1, seq, 4);
    // Towards frame 5's x = 5 at 1/3, 2/3 and 1, every blend starting from
    // the pose sampled at 2.
    const float blended[] = {3, 4, 5};
    for (float x : blended) {
        UpdateWorld(1);
        EXPECT_NEAR(bone->px, x, 1e-4);
    }
    UpdateWorld(1);
    EXPECT_FLOAT_EQ(bone->px, 5);  // playback from the sequence's first frame
    UpdateWorld(1);
    EXPECT_FLOAT_EQ(bone->px, 6);
    EXPECT_FLOAT_EQ(AnimTime(mesh), 2);
}

TEST_F(WorldUpdateTest, ACopyWithExtractedSequencesAnimatesLikeTheOriginal) {
    bone->OwnKeys()->flags[5] = TAnimationKeys::kPosition;  // a key off the line
    bone->OwnKeys()->px[5] = 8;
    ASSERT_EQ(ExtractAnimSeq(mesh, 2, 8, 0), 1);  // frames 2..8
    ASSERT_EQ(ExtractAnimSeq(mesh, 1, 3, 1), 2);  // frames 3..5
    // Playback states copied in the middle of their run: every field that
    // steps the sequence must come along.
    struct Case {
        const char* name;
        int mode;
        float speed;
        int seq, trans;
    } cases[] = {
        {"loop", 1, 0.75f, 1, 0},
        {"ping-pong", 2, 0.75f, 2, 0},  // copied on its way down
        {"once", 3, 0.5f, 2, 0},
        {"transition", 1, 1, 2, 8},  // copied while blending
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetAnimTime(mesh, 6, 0);
        Animate(mesh, c.mode, c.speed, c.seq, c.trans);
        for (int i = 0; i < 3; ++i) UpdateWorld(1);
        auto* copy = static_cast<TMesh*>(CopyEntity(mesh, nullptr));
        ASSERT_EQ(copy->bones.size(), 1u);
        TBone* copied_bone = copy->bones[0];
        for (int update = 0; update < 12; ++update) {
            UpdateWorld(1);
            ASSERT_FLOAT_EQ(copied_bone->px, bone->px) << "update " << update;
            ASSERT_EQ(Animating(copy), Animating(mesh)) << "update " << update;
            ASSERT_FLOAT_EQ(AnimTime(copy), AnimTime(mesh)) << "update " << update;
        }
        // The copy's sequences are its own, and it plays them when told to.
        EXPECT_EQ(ExtractAnimSeq(copy, 0, 1, 2), 3);
        EXPECT_EQ(mesh->no_seqs, 2);
        for (float t : {0.0f, 1.5f, 7.0f}) {
            SetAnimTime(copy, t, 2);
            SetAnimTime(mesh, t, 2);
            EXPECT_FLOAT_EQ(copied_bone->px, bone->px) << "time " << t;
        }
        FreeEntity(copy);
    }
}

TEST_F(WorldUpdateTest, CollisionPassRunsBeforeTheAnimationStep) {
    // A mover riding the bone, and a sphere in the bone's way at x = 5.
    TPivot* rider = TPivot::CreatePivot(bone);
    EntityType(rider, 1);
    EntityRadius(rider, 0.5f);
    TPivot* wall = TPivot::CreatePivot(nullptr);
    wall->PositionEntity(5, 0, 0, 1);
    EntityType(wall, 2);
    EntityRadius(wall, 1);
    Collisions(1, 2, 1, 1);

    Animate(mesh, 1, 10, 0, 0);
    UpdateWorld(1);  // poses frame 0
    UpdateWorld(1);  // no move to sweep yet, then poses frame 10: the rider jumps past the wall
    EXPECT_FLOAT_EQ(rider->EntityX(1), 10);
    EXPECT_EQ(CountCollisions(rider), 0);
    UpdateWorld(1);  // the pass sweeps that jump first and stops the rider at the wall
    EXPECT_GE(CountCollisions(rider), 1);
    EXPECT_EQ(CollisionEntity(rider, 1), wall);
}

}  // namespace
