/*
 * Checks how animation time moves and ends, with tiny entities whose state can be read back as
 * plain numbers. Two kinds of playback are covered: numbered sequences on entities with the anim
 * flag set, and MD2 keyframes on loaded meshes. A test starts playback, lets UpdateWorld step it,
 * then reads the fields, the query methods or the x of a posed vertex. MD2 meshes are posed at the
 * time they have just stepped to, so one update is enough to see a new pose. The entities live in
 * a global list, which has to be emptied after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/commands/animation_commands.h"
#include "engine/global.h"
#include "engine/loaders/md2_loader.h"
#include "engine/mesh/mesh.h"
#include "engine/module.h"
#include "engine/scene/pivot.h"
#include "platform/error.h"
#include "tests/image_fixtures.h"
#include "tests/unit/md2_fixture.h"

namespace {

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override { InitEngineModule(); }
    void TearDown() override { TEntity::FreeEntities(*TEntity::entity_list); }

    // An entity that takes the sequence branch. Without bones the posing
    // does nothing, so only the playback fields move.
    TEntity* Sequenced(int first, int last) {
        // Sequence 0 is the entity's full range, from which ExtractAnimSeq cuts further ones. The
        // anim flag is what lets UpdateWorld step the entity; a pivot without it keeps its time.
        TEntity* e = TPivot::CreatePivot(nullptr);
        e->anim = 1;
        e->anim_seqs_first[0] = first;
        e->anim_seqs_last[0] = last;
        return e;
    }

    // An MD2 mesh of `frames` keyframes with one vertex at x = frame number,
    // so the posed x reads back the blended time.
    TMesh* Keyframes(int frames) {
        Md2Model m;
        for (int f = 0; f < frames; ++f) {
            Md2Frame frame;
            // The packed vertex is all zeros, so the frame's translation alone decides its x:
            // frame 3 puts it at x = 3.
            frame.trans[0] = static_cast<float>(f);
            frame.verts = {{0, 0, 0, 0}};
            m.frames.push_back(frame);
        }
        const std::string path = dir / "keys.md2";
        fixtures::WriteFile(path, m.Bytes());
        // Keeps the loader's console output out of the test log. GoogleTest allows one stdout
        // capture at a time, so it has to be ended before the next call starts another.
        testing::internal::CaptureStdout();
        TMesh* mesh = TMD2Loader::LoadMD2(path);
        testing::internal::GetCapturedStdout();
        return mesh;
    }
    // Surfaces are counted from 1, vertices from 0.
    static float PosedX(TMesh* mesh) { return mesh->GetSurface(1)->VertexX(0); }

    fixtures::TempDir dir;
};

TEST_F(AnimationTest, SequenceModesStepAtTheEnds) {
    struct Case {
        const char* name;
        int mode;
        float time;
        int dir;
        float speed, world;
        float want_time;
        int want_dir, want_mode, want_update;
    };
    // With frames 0..10, the loop turns 9.8 + 0.5 = 10.3 into 0.3, and the long step 9 + 25 = 34
    // into 4. The two ping-pong turns differ: at the top the time ends one step below where it was
    // (9.8 to 9.3), at the bottom it ends where it was (0.3).
    const Case cases[] = {
        {"loop carries the overshoot", 1, 9.8f, 1, 0.5f, 1, 0.3f, 1, 1, 1},
        {"loop inside", 1, 2, 1, 0.5f, 1, 2.5f, 1, 1, 1},
        {"once stops at last", 3, 9.8f, 1, 0.5f, 1, 10, 1, 0, 1},
        {"ping-pong turns at the top", 2, 9.8f, 1, 0.5f, 1, 9.3f, -1, 2, 1},
        {"ping-pong turns at the bottom", 2, 0.3f, -1, 0.5f, 1, 0.3f, 1, 2, 1},
        {"ping-pong inside", 2, 5, 1, 0.5f, 1, 5.5f, 1, 2, 1},
        {"world speed scales the step", 1, 4, 1, 0.5f, 2, 5, 1, 1, 1},
        {"mode 0 poses and stops", 0, 4, 1, 0.5f, 1, 4, 1, 0, 0},
        // A step longer than the sequence wraps by whole lengths instead of
        // leaving the time past the end for good.
        {"loop step longer than the sequence", 1, 9, 1, 25, 1, 4, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEntity* e = Sequenced(0, 10);
        // Animate puts the time at the start of the sequence, so the case's own time and direction
        // have to be written after it.
        e->Animate(c.mode, c.speed, 0, 0);
        e->anim_time = c.time;
        e->anim_dir = c.dir;
        TGlobal::UpdateWorld(c.world);
        EXPECT_NEAR(e->anim_time, c.want_time, 1e-5);
        EXPECT_EQ(e->anim_dir, c.want_dir);
        EXPECT_EQ(e->anim_mode, c.want_mode);
        EXPECT_EQ(e->anim_update, c.want_update);
    }
}

TEST_F(AnimationTest, OncePlaybackEndsAndStopsStepping) {
    TEntity* e = Sequenced(0, 10);
    e->Animate(3, 0.5f, 0, 0);
    e->anim_time = 9.8f;
    EXPECT_EQ(e->Animating(), 1);
    TGlobal::UpdateWorld(1);
    EXPECT_EQ(e->anim_time, 10);
    EXPECT_EQ(e->Animating(), 0);
    EXPECT_EQ(e->AnimTime(), 0);  // mode 0 reports no time
    // The update that reached the end left anim_update at 1. This one finds mode 0, leaves the
    // time alone and clears the flag.
    TGlobal::UpdateWorld(1);
    EXPECT_EQ(e->anim_time, 10);
    EXPECT_EQ(e->anim_update, 0);
}

TEST_F(AnimationTest, LoopOverASingleFrameStaysOnIt) {
    TEntity* e = Sequenced(4, 4);
    e->Animate(1, 1, 0, 0);
    // First and last are both 4, so the wrap has no length to work with; the time must still come
    // back to 4 after every step.
    for (int i = 0; i < 5; ++i) TGlobal::UpdateWorld(1);
    EXPECT_EQ(e->anim_time, 4);
    EXPECT_EQ(e->AnimTime(), 0);
}

TEST_F(AnimationTest, TransitionBlendsThenPlaysFromTheFirstFrame) {
    TEntity* e = Sequenced(0, 20);
    e->ExtractAnimSeq(5, 15, 0);
    // During a transition anim_time holds the blend from 0 to 1, not a frame. Four updates give
    // steps of 1/(4 - 1): 1/3, 2/3 and 1, and the fourth update already plays the sequence.
    // AnimTime reports 0 until then.
    e->Animate(1, 1, 1, 4);
    EXPECT_EQ(e->anim_time, 0);
    EXPECT_EQ(e->Animating(), 1);
    const float blends[] = {1.0f / 3, 2.0f / 3};
    for (float b : blends) {
        TGlobal::UpdateWorld(1);
        EXPECT_NEAR(e->anim_time, b, 1e-6);
        EXPECT_EQ(e->AnimTime(), 0);
        EXPECT_EQ(e->Animating(), 1);
    }
    TGlobal::UpdateWorld(1);  // arrival: blended at 1, then the time is the first frame
    EXPECT_EQ(e->anim_trans, 1);
    EXPECT_EQ(e->anim_time, 5);
    EXPECT_EQ(e->AnimTime(), 0);
    TGlobal::UpdateWorld(1);  // update 4 plays from frame 5
    EXPECT_EQ(e->anim_trans, 0);
    EXPECT_EQ(e->anim_time, 6);
    EXPECT_EQ(e->AnimTime(), 1);
}

TEST_F(AnimationTest, TransitionOfOneUpdateStartsAtTheFirstFrame) {
    TEntity* e = Sequenced(0, 20);
    e->ExtractAnimSeq(5, 15, 0);
    // The blend spacing 1/(n - 1) has no value for n = 1, so no blend takes place: the time is
    // frame 5 at once and the first update plays on to 6.
    e->Animate(1, 1, 1, 1);
    EXPECT_EQ(e->anim_time, 5);
    TGlobal::UpdateWorld(1);
    EXPECT_EQ(e->anim_trans, 0);
    EXPECT_EQ(e->anim_time, 6);
}

TEST_F(AnimationTest, SetAnimTimeWrapsIntoTheSequence) {
    struct Case {
        int first, last;
        float time;
        float want;
    };
    // The time counts from the first frame and wraps by the length. For 5..15 a time of -3 means
    // frame 2, which wraps up by 10 to 12. A time of exactly 10 in 0..10 stays on the last frame
    // instead of wrapping to 0.
    const Case cases[] = {
        {0, 10, 12, 2},     {5, 15, -3, 12}, {0, 10, 3.5f, 3.5f}, {0, 10, 10, 10},
        {0, 10, 35, 5},     {4, 4, 3, 7},  // no length: first + time, unwrapped
        {0, 10, 1e30f, -1}, {0, 10, -1e30f, -1},  // huge times end, inside the sequence
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last << " at " << c.time);
        TEntity* e = Sequenced(0, 100);
        const int seq = e->ExtractAnimSeq(c.first, c.last, 0);
        // Starts a loop with a transition, so that the checks below show SetAnimTime cancelling
        // both.
        e->Animate(1, 1, 0, 3);
        e->SetAnimTime(c.time, seq);
        // A want of -1 marks the huge times, where a float is too coarse for an exact result and
        // only the range is checked.
        if (c.want >= 0) {
            EXPECT_FLOAT_EQ(e->anim_time, c.want);
            EXPECT_FLOAT_EQ(e->AnimTime(), c.want - c.first);
        } else {
            EXPECT_GE(e->anim_time, c.first);
            EXPECT_LE(e->anim_time, c.last);
        }
        // Mode -1 holds the time that was set. Unlike mode 0, it still lets AnimTime report the
        // position, while Animating gives 0 for both.
        EXPECT_EQ(e->anim_mode, -1);
        EXPECT_EQ(e->anim_speed, 0);
        EXPECT_EQ(e->anim_seq, seq);
        EXPECT_EQ(e->anim_trans, 0);
        EXPECT_EQ(e->anim_update, 0);
        EXPECT_EQ(e->Animating(), 0);
    }
}

TEST_F(AnimationTest, ExtractAnimSeqAndQueries) {
    TEntity* e = Sequenced(0, 30);
    EXPECT_EQ(e->ExtractAnimSeq(2, 5, 0), 1);
    // The frames are relative to the parent sequence: 1..3 inside 2..5 becomes 2 + 1 = 3 to 2 + 3
    // = 5. no_seqs leaves out sequence 0, so the vectors hold one entry more than it says.
    EXPECT_EQ(e->ExtractAnimSeq(1, 3, 1), 2);
    EXPECT_EQ(e->no_seqs, 2);
    EXPECT_EQ(e->anim_seqs_first, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(e->anim_seqs_last, (std::vector<int>{30, 5, 5}));

    e->Animate(2, 0.5f, 2, 0);
    EXPECT_EQ(e->AnimSeq(), 2);
    EXPECT_EQ(e->AnimLength(), 2);
    EXPECT_EQ(e->anim_time, 3);
    EXPECT_EQ(e->AnimTime(), 0);
    TGlobal::UpdateWorld(1);
    EXPECT_FLOAT_EQ(e->AnimTime(), 0.5f);

    // The commands forward unchanged.
    EXPECT_EQ(ExtractAnimSeq(e, 10, 12, 0), 3);
    Animate(e, 3, 2, 3, 0);
    EXPECT_EQ(AnimSeq(e), 3);
    EXPECT_EQ(AnimLength(e), 2);
    EXPECT_EQ(Animating(e), 1);
    UpdateWorld(1);
    // 10 + 2 lands exactly on the last frame, 12. That is not yet past the end, so the mode stays
    // on and the time is still reported.
    EXPECT_FLOAT_EQ(AnimTime(e), 2);
    EXPECT_EQ(SetAnimTime(e, 1, 3), 0);
    EXPECT_FLOAT_EQ(AnimTime(e), 1);
}

TEST_F(AnimationTest, MissingSequencesAreRefusedAndNeverRead) {
    TEntity* e = Sequenced(0, 10);
    e->ExtractAnimSeq(2, 4, 0);
    EXPECT_THROW(e->Animate(1, 1, 2, 0), RuntimeError);
    EXPECT_THROW(e->Animate(1, 1, -1, 0), RuntimeError);
    EXPECT_THROW(e->SetAnimTime(1, 5), RuntimeError);
    EXPECT_THROW(e->ExtractAnimSeq(0, 1, 2), RuntimeError);
    EXPECT_EQ(e->anim_update, 0);  // nothing was started
    EXPECT_EQ(e->no_seqs, 1);

    // A number written straight into the field reads as frames 0..0.
    e->Animate(1, 1, 1, 0);
    // Animate would refuse this number, so it is written after a valid start at frame 2.
    e->anim_seq = 99;
    EXPECT_EQ(e->AnimLength(), 0);
    TGlobal::UpdateWorld(1);
    EXPECT_EQ(e->anim_time, 0);
}

TEST_F(AnimationTest, OnlyBoneAnimatedEntitiesAreStepped) {
    TEntity* still = TPivot::CreatePivot(nullptr);
    still->Animate(1, 1, 0, 0);
    // Gives the sequence a length, so a step would be visible in anim_time if one were taken.
    still->anim_seqs_last[0] = 10;
    TGlobal::UpdateWorld(1);
    EXPECT_EQ(still->anim_time, 0);
    EXPECT_EQ(still->anim_update, 1);
}

TEST_F(AnimationTest, MD2PosesBetweenKeyframes) {
    TMesh* mesh = Keyframes(4);
    struct Case {
        float time, x;
    };
    // Past the last keyframe counts as frame 0; a time that a ping-pong took
    // below the first keyframe shows frame 0 too.
    const Case cases[] = {{1.25f, 1.25f}, {3.5f, 1.5f},  {7.25f, 0.25f}, {0, 0},
                          {3, 3},         {-0.5f, -0.5f}, {-1, 0},       {-2.5f, -0.5f},
                          {NAN, 0},       {INFINITY, 0}};
    // The whole part picks the frame and the fraction blends towards the next. For 7.25, frame 7
    // becomes 0 and the next is 1, giving 0.25. For -2.5 the whole part is cut towards zero and
    // becomes frame 0, while the fraction stays -0.5, giving -0.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        mesh->md2_time = c.time;
        mesh->SetMD2Frame();
        EXPECT_FLOAT_EQ(PosedX(mesh), c.x);
    }
    // 3.5: half way from frame 3 to frame 0.
    mesh->md2_time = 3.5f;
    mesh->SetMD2Frame();
    EXPECT_FLOAT_EQ(PosedX(mesh), 0.5f * (3 + 0));
    EXPECT_FLOAT_EQ(mesh->Interpolate(2, 6, 0.25f), 3);

    // Normals blend unnormalised; the posing flags what it wrote.
    TSurface* drawn = mesh->GetSurface(1);
    // Cleared first, so the flags checked below can only come from the posing.
    drawn->reset_vbo = 0;
    mesh->md2_time = 0.5f;
    mesh->SetMD2Frame();
    EXPECT_FLOAT_EQ(drawn->VertexNX(0), -0.525731f);
    EXPECT_EQ(drawn->reset_vbo & (TSurface::kVboCoords | TSurface::kVboNormals),
              TSurface::kVboCoords | TSurface::kVboNormals);
}

TEST_F(AnimationTest, MD2PosingWithoutKeyframesDoesNothing) {
    TMesh* plain = TMesh::CreateMesh(nullptr);
    TSurface* s = plain->CreateSurface();
    s->AddVertex(7, 0, 0);
    plain->md2_framenumber = 3;  // claims frames it does not have
    plain->md2_time = 1.5f;
    EXPECT_EQ(plain->SetMD2Frame(), 0);
    EXPECT_EQ(s->VertexX(0), 7);

    // A drawn surface with more vertices than the keyframes.
    TMesh* mesh = Keyframes(2);
    mesh->GetSurface(1)->AddVertex(9, 9, 9);
    mesh->md2_time = 0.5f;
    mesh->SetMD2Frame();
    EXPECT_FLOAT_EQ(PosedX(mesh), 0.5f);
    // The added vertex has no keyframe data; the posing leaves it at x = 0, not at its old 9.
    EXPECT_EQ(mesh->GetSurface(1)->VertexX(1), 0);
}

TEST_F(AnimationTest, MD2LoopPlaysThroughTheLastKeyframeIntoTheFirst) {
    TMesh* mesh = Keyframes(40);
    mesh->AnimateMD2(1, 0.25f, 0, -1, 0);
    // An end of -1 means the frame count, one past the last keyframe, 39. That extra unit of time
    // is where frame 39 blends back into frame 0.
    EXPECT_EQ(mesh->md2_end, 40);
    EXPECT_EQ(mesh->MD2Animating(), 1);
    EXPECT_EQ(mesh->MD2AnimLength(), 40);
    // UpdateWorld's speed does not scale MD2 playback.
    for (int i = 0; i < 158; ++i) TGlobal::UpdateWorld(3);
    EXPECT_FLOAT_EQ(mesh->MD2AnimTime(), 39.5f);
    EXPECT_FLOAT_EQ(PosedX(mesh), 0.5f * 39);  // half way from 39 back to 0
    TGlobal::UpdateWorld(1);
    TGlobal::UpdateWorld(1);
    // 158 + 2 steps of 0.25 make exactly 40, and only a time greater than the end restarts the
    // loop.
    EXPECT_FLOAT_EQ(mesh->md2_time, 40);
    TGlobal::UpdateWorld(1);  // passes 40: back to the start, overshoot dropped
    EXPECT_FLOAT_EQ(mesh->md2_time, 0);
    EXPECT_FLOAT_EQ(PosedX(mesh), 0);
}

TEST_F(AnimationTest, MD2OnceAndPingPong) {
    TMesh* once = Keyframes(10);
    once->AnimateMD2(3, 1.5f, 2, 5, 0.5f);
    EXPECT_EQ(once->md2_transition, 0.5f);
    // 2 goes to 3.5 and then 5, which equals the end and so keeps playing.
    for (int i = 0; i < 2; ++i) TGlobal::UpdateWorld(1);
    EXPECT_EQ(once->md2_anim, 1);
    TGlobal::UpdateWorld(1);  // 6.5 > 5: stops, posed at the time past the end
    EXPECT_EQ(once->md2_anim, 0);
    EXPECT_FLOAT_EQ(once->md2_time, 6.5f);
    EXPECT_FLOAT_EQ(PosedX(once), 6.5f);
    TGlobal::UpdateWorld(1);
    EXPECT_FLOAT_EQ(once->md2_time, 6.5f);

    TMesh* pp = Keyframes(10);
    pp->AnimateMD2(2, 2, 4, 8, 0);
    // The direction turns only after a step has passed an end, so the range 4..8 is overshot by
    // one step on each side: up to 10 and down to 2.
    const float times[] = {6, 8, 10, 8, 6, 4, 2, 4};
    for (float t : times) {
        TGlobal::UpdateWorld(1);
        EXPECT_FLOAT_EQ(pp->md2_time, t);
    }

    // From a start of 0 the time steps below the first keyframe for one
    // update; the pose falls back to frame 0.
    TMesh* low = Keyframes(3);
    low->AnimateMD2(2, -1, 0, 2, 0);
    TGlobal::UpdateWorld(1);
    EXPECT_FLOAT_EQ(low->md2_time, -1);
    EXPECT_FLOAT_EQ(PosedX(low), 0);
    TGlobal::UpdateWorld(1);
    EXPECT_FLOAT_EQ(low->md2_time, 0);
}

TEST_F(AnimationTest, MD2DefinedAnimations) {
    TMesh* mesh = Keyframes(20);
    EXPECT_EQ(mesh->MD2DefineAnimation(0, 5), 0);
    EXPECT_EQ(mesh->MD2DefineAnimation(6, 12), 1);
    ASSERT_EQ(mesh->md2_animation.size(), 2u);
    EXPECT_EQ(mesh->md2_animation[0]->_End, 5);

    // A new entity's speed is 0: the range's start is posed and held.
    mesh->MD2SetAnimation(1, 1);
    EXPECT_EQ(mesh->md2_start, 6);
    EXPECT_EQ(mesh->md2_end, 12);
    EXPECT_EQ(mesh->md2_time, 6);
    TGlobal::UpdateWorld(1);
    TGlobal::UpdateWorld(1);
    EXPECT_EQ(mesh->md2_time, 6);
    EXPECT_FLOAT_EQ(PosedX(mesh), 6);
    mesh->MD2AnimSpeed(0.5f);
    TGlobal::UpdateWorld(1);
    EXPECT_FLOAT_EQ(PosedX(mesh), 6.5f);

    // 2 is the first number past the two defined animations, 0 and 1. Mode 3 differs from the
    // running mode 1, so a partial change would show in the checks after the loop.
    for (int n : {2, 100}) {
        try {
            mesh->MD2SetAnimation(n, 3);
            ADD_FAILURE() << n;
        } catch (const RuntimeError& e) {
            EXPECT_STREQ(e.what(), "AnimNr is higher than the defined animations!");
        }
    }
    EXPECT_THROW(mesh->MD2SetAnimation(-1, 3), RuntimeError);
    EXPECT_EQ(mesh->md2_mode, 1);  // nothing changed
    EXPECT_EQ(mesh->md2_start, 6);
}

TEST_F(AnimationTest, MD2MeshesTakeOnlyTheMD2Branch) {
    TMesh* mesh = Keyframes(5);
    mesh->anim = 1;
    mesh->Animate(1, 1, 0, 0);
    TGlobal::UpdateWorld(1);
    EXPECT_EQ(mesh->anim_time, 0);

    // A copy shares the posed surfaces but plays nothing itself.
    auto* copy = static_cast<TMesh*>(mesh->CopyEntity(nullptr));
    EXPECT_EQ(copy->ismd2, 0);
    mesh->AnimateMD2(1, 1, 0, -1, 0);
    TGlobal::UpdateWorld(1);
    EXPECT_FLOAT_EQ(copy->GetSurface(1)->VertexX(0), 1);
}

}  // namespace
