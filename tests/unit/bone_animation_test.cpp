#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/animation/bone_animation.h"
#include "engine/math/quaternion.h"
#include "engine/mesh/mesh.h"
#include "engine/module.h"
#include "engine/scene/bone.h"
#include "engine/scene/pivot.h"

namespace {

class BoneAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitEngineModule();
        mesh = TMesh::CreateMesh();
        mesh->anim = 1;
    }
    void TearDown() override { TEntity::FreeEntities(*TEntity::entity_list); }

    // A bone under `parent` at rest position (x, y, z) (stored form) with
    // the identity rest rotation, keys for frames 0..frames and its bind pose
    // in mesh space, listed as the next bone of the mesh.
    TBone* AddBone(TEntity* parent, float x, float y, float z, int frames = 10) {
        auto* bone = new TBone;
        bone->class_name = "Bone";
        bone->AddParent(parent);
        bone->EntityListAdd(TEntity::entity_list);
        bone->n_px = bone->px = x;
        bone->n_py = bone->py = y;
        bone->n_pz = bone->pz = z;
        bone->n_qw = -1;  // the file's identity (1, 0, 0, 0) in converted form
        bone->keys = new TAnimationKeys;
        bone->OwnKeys()->SetFrames(frames);
        TMatrix bind;
        bind.LoadIdentity();
        bind.grid[3][0] = x, bind.grid[3][1] = y, bind.grid[3][2] = z;
        if (auto* up = dynamic_cast<TBone*>(parent)) {
            TMatrix m = up->mat;
            m.Multiply(bind);
            bind = m;
        }
        bone->mat = bind;
        bone->inv_mat = bind.Inverse();
        mesh->bones.push_back(bone);
        return bone;
    }

    // One surface with the given stored positions and its skinned copy.
    TSurface* AddSkinnedSurface(const std::vector<float>& coords) {
        TSurface* s = mesh->CreateSurface();
        for (size_t i = 0; i + 2 < coords.size(); i += 3)
            s->AddVertex(coords[i], coords[i + 1], -coords[i + 2]);
        Ref<TSurface> copy = new TSurface;
        copy->no_verts = s->no_verts;
        copy->vert_coords.assign(s->vert_coords.begin(), s->vert_coords.begin() + 3 * s->no_verts);
        const size_t n = static_cast<size_t>(s->no_verts) + 1;
        for (auto* a : {&copy->vert_bone1_no, &copy->vert_bone2_no, &copy->vert_bone3_no,
                        &copy->vert_bone4_no})
            a->assign(n, 0);
        for (auto* a : {&copy->vert_weight1, &copy->vert_weight2, &copy->vert_weight3,
                        &copy->vert_weight4})
            a->assign(n, 0.0f);
        mesh->anim_surf_list.AddLast(copy);
        return copy;
    }

    static void SetBones(TSurface* copy, int v, std::vector<std::pair<int, float>> slots) {
        slots.resize(4, {0, 0.0f});
        copy->vert_bone1_no[v] = slots[0].first, copy->vert_weight1[v] = slots[0].second;
        copy->vert_bone2_no[v] = slots[1].first, copy->vert_weight2[v] = slots[1].second;
        copy->vert_bone3_no[v] = slots[2].first, copy->vert_weight3[v] = slots[2].second;
        copy->vert_bone4_no[v] = slots[3].first, copy->vert_weight4[v] = slots[3].second;
    }
    static void PositionKey(TBone* b, int frame, float x, float y, float z) {
        TAnimationKeys* k = b->OwnKeys();
        k->flags[frame] |= TAnimationKeys::kPosition;
        k->px[frame] = x, k->py[frame] = y, k->pz[frame] = z;
    }
    static void RotationKey(TBone* b, int frame, float w, float x, float y, float z) {
        TAnimationKeys* k = b->OwnKeys();
        k->flags[frame] |= TAnimationKeys::kRotation;
        k->qw[frame] = w, k->qx[frame] = x, k->qy[frame] = y, k->qz[frame] = z;
    }

    TMesh* mesh = nullptr;
};

TEST_F(BoneAnimationTest, PositionSamplingFollowsTheKeysAroundTheTime) {
    const float k1 = 2, k10 = 11;
    struct Case {
        float t;
        int first, last;
        float x;
    } cases[] = {
        // The previous search wraps to frame 10 (d1 = -10), the next finds 1.
        {0, 0, 10, k10 + (k1 - k10) / -9.0f * -10.0f},
        {-3, 0, 10, k10 + (k1 - k10) / -9.0f * -10.0f},  // below first: posed at first
        {std::numeric_limits<float>::quiet_NaN(), 0, 10, k10 + (k1 - k10) / -9.0f * -10.0f},
        {15, 0, 10, k10},                                // beyond last: posed at last
        {4.5f, 0, 10, k1 + (k10 - k1) / 9.0f * 3.5f},    // linear between the keys
        {1, 0, 10, k1},
        {3, 2, 9, 7},                                    // no key in range: rest
    };
    TBone* bone = AddBone(mesh, 7, 0, 0);
    PositionKey(bone, 1, k1, 0, 0);
    PositionKey(bone, 10, k10, 0, 0);
    for (const Case& c : cases) {
        TAnimation::AnimateMesh(mesh, c.t, c.first, c.last);
        EXPECT_NEAR(bone->kx, c.x, 1e-5) << "t " << c.t << " in " << c.first << ".." << c.last;
        EXPECT_FLOAT_EQ(bone->px, bone->kx);
        EXPECT_FLOAT_EQ(bone->mat.grid[3][0], bone->kx);  // the mesh sits at the origin
    }
    EXPECT_EQ(mesh->anim_render, 1);
}

TEST_F(BoneAnimationTest, RotationSamplingAndItsIndependenceFromPosition) {
    TBone* bone = AddBone(mesh, 0, 0, 0);
    const float c45 = std::cos(0.25f * static_cast<float>(M_PI));
    // A single key found both ways (distance sum 0) is taken as it is.
    RotationKey(bone, 5, c45, 0, c45, 0);
    TAnimation::AnimateMesh(mesh, 2, 0, 10);
    EXPECT_FLOAT_EQ(bone->kqw, c45);
    EXPECT_FLOAT_EQ(bone->kqy, c45);

    // Between identity at 0 and 90 degrees about y at 10, half way is 45.
    bone->OwnKeys()->SetFrames(10);
    RotationKey(bone, 0, 1, 0, 0, 0);
    RotationKey(bone, 10, c45, 0, c45, 0);
    PositionKey(bone, 3, 1, 2, 3);
    TAnimation::AnimateMesh(mesh, 5, 0, 10);
    EXPECT_NEAR(bone->kqw, std::cos(static_cast<float>(M_PI) / 8), 1e-5);
    EXPECT_NEAR(bone->kqy, std::sin(static_cast<float>(M_PI) / 8), 1e-5);
    EXPECT_FLOAT_EQ(bone->kx, 1);  // the position found its one key
    // The pose's matrix and its angles describe the same rotation.
    TMatrix from_angles;
    from_angles.LoadIdentity();
    from_angles.Rotate(bone->rx, bone->ry, bone->rz);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(from_angles.grid[c][r], bone->mat.grid[c][r], 1e-4);

    // Position keys but no rotation key: the rest rotation stays.
    bone->OwnKeys()->SetFrames(10);
    PositionKey(bone, 2, 5, 0, 0);
    TAnimation::AnimateMesh(mesh, 4, 0, 10);
    EXPECT_FLOAT_EQ(bone->kqw, bone->n_qw);
    EXPECT_FLOAT_EQ(bone->kqy, 0);
    EXPECT_FLOAT_EQ(bone->kx, 5);
}

// The two searches exactly as written out: frame by frame, wrapping at the
// range's ends, a frame outside the keys holding none.
struct WrappingSearch {
    const TAnimationKeys& k;
    bool Has(int i, int kind) const { return k.HasKey(i, kind); }
    bool Previous(int f, int first, int last, int kind, int& found) const {
        int wraps = 0;
        for (int i = f;; --i) {
            if (Has(i, kind)) return found = i, true;
            if (i <= first) i = last + 1, ++wraps;
            if (wraps == 2) return false;
        }
    }
    bool Next(int f, int first, int last, int kind, int& found) const {
        int wraps = 0;
        for (int i = f;;) {
            if (++i > last) i = first, ++wraps;
            if (Has(i, kind)) return found = i, true;
            if (wraps == 2) return false;
        }
    }
};

TEST_F(BoneAnimationTest, SamplingMatchesTheFrameByFrameSearchOnRandomKeys) {
    TBone* bone = AddBone(mesh, 0.5f, -1, 2, 24);
    std::mt19937 random(24);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 300; ++round) {
        // Sparse keys of each kind, seldom on the same frames; sometimes none.
        TAnimationKeys* keys = bone->OwnKeys();
        keys->SetFrames(24);
        const int density = pick(0, 6);
        for (int frame = 0; frame <= 24; ++frame) {
            if (pick(0, 9) < density) PositionKey(bone, frame, uniform(-5, 5), uniform(-5, 5), uniform(-5, 5));
            if (pick(0, 9) < density) {
                float q[4] = {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
                const float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
                RotationKey(bone, frame, q[0] / n, q[1] / n, q[2] / n, q[3] / n);
            }
        }
        // Ranges inside the keys mostly, but also reaching past either end.
        int first = pick(-3, 22), last = pick(first, 28);
        if (pick(0, 9) == 0) std::swap(first, last);
        const float t = uniform(static_cast<float>(first) - 2, static_cast<float>(last) + 2);
        SCOPED_TRACE(testing::Message() << "round " << round << ": t " << t << " in " << first << ".." << last);
        TAnimation::AnimateMesh(mesh, t, first, last);

        float c = t > static_cast<float>(last) ? static_cast<float>(last) : t;
        if (c < static_cast<float>(first)) c = static_cast<float>(first);
        const int f = static_cast<int>(c);
        const TAnimationKeys& k = *bone->keys;
        const WrappingSearch search{k};
        int a, b;
        if (search.Previous(f, first, last, TAnimationKeys::kPosition, a) &&
            search.Next(f, first, last, TAnimationKeys::kPosition, b)) {
            const float d1 = c - static_cast<float>(a), s = d1 + (static_cast<float>(b) - c);
            const float x = s == 0 ? k.px[a] : k.px[a] + (k.px[b] - k.px[a]) / s * d1;
            const float z = s == 0 ? k.pz[a] : k.pz[a] + (k.pz[b] - k.pz[a]) / s * d1;
            EXPECT_EQ(bone->kx, x);
            EXPECT_EQ(bone->kz, z);
        } else {
            EXPECT_EQ(bone->kx, bone->n_px);
            EXPECT_EQ(bone->kz, bone->n_pz);
        }
        if (search.Previous(f, first, last, TAnimationKeys::kRotation, a) &&
            search.Next(f, first, last, TAnimationKeys::kRotation, b)) {
            const float d1 = c - static_cast<float>(a), s = d1 + (static_cast<float>(b) - c);
            float w = k.qw[a], x = k.qx[a], y = k.qy[a], z = k.qz[a];
            if (s != 0)
                TQuaternion::Slerp(k.qw[a], k.qx[a], k.qy[a], k.qz[a], k.qw[b], k.qx[b], k.qy[b],
                                   k.qz[b], w, x, y, z, d1 * (1.0f / s));
            EXPECT_EQ(bone->kqw, w);
            EXPECT_EQ(bone->kqy, y);
        } else {
            EXPECT_EQ(bone->kqw, bone->n_qw);
            EXPECT_EQ(bone->kqy, bone->n_qy);
        }
    }
}

TEST_F(BoneAnimationTest, RangesFarOutsideTheKeysFinishAndStaySafe) {
    TBone* bone = AddBone(mesh, 1, 0, 0);
    PositionKey(bone, 2, 4, 0, 0);
    const auto start = std::chrono::steady_clock::now();
    TAnimation::AnimateMesh(mesh, 5, -2000000000, 2000000000);
    TAnimation::AnimateMesh(mesh, 5, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    TAnimation::AnimateMesh(mesh, 5, 40, 20);  // first after last
    TAnimation::AnimateMesh2(mesh, 0.5f, 30, 2000000000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(std::isfinite(bone->px));

    // A freed bone has no keys: it is posed at rest.
    bone->FreeEntity();
    TAnimation::AnimateMesh(mesh, 2, 0, 10);
    EXPECT_FLOAT_EQ(bone->kx, 1);
}

TEST_F(BoneAnimationTest, VerticesFollowTheirWeightedBones) {
    TBone* a = AddBone(mesh, 0, 1, 0);
    TBone* b = AddBone(a, 0, 1, 0);  // rest at (0, 2, 0) in mesh space
    TBone* c = AddBone(mesh, 0, 0, 0);
    TSurface* copy = AddSkinnedSurface({1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 5, 0, 0});
    SetBones(copy, 0, {});                                  // no bone: untouched
    copy->vert_coords[0] = 99;
    SetBones(copy, 1, {{3, 1.0f}, {0, 0.5f}, {2, 1.0f}});    // stops at the empty slot
    SetBones(copy, 2, {{1, 0.25f}, {2, 0.75f}});
    SetBones(copy, 3, {{2, 1.0f}});
    SetBones(copy, 4, {{7, 1.0f}});                          // no such bone: untouched

    // At rest every skinning matrix is the identity.
    TAnimation::AnimateMesh(mesh, 0, 0, 10);
    EXPECT_FLOAT_EQ(copy->vert_coords[3], 2);
    EXPECT_FLOAT_EQ(copy->vert_coords[9], 4);

    // Bone a moves 2 along x, c moves 10 along y; b, below a, moves with a.
    PositionKey(a, 0, 2, 1, 0);
    PositionKey(c, 0, 0, 10, 0);
    copy->reset_vbo = 0;
    TAnimation::AnimateMesh(mesh, 0, 0, 10);
    EXPECT_FLOAT_EQ(copy->vert_coords[0], 99);
    EXPECT_FLOAT_EQ(copy->vert_coords[3], 2);   // vertex 1 by bone 3 only
    EXPECT_FLOAT_EQ(copy->vert_coords[4], 10);
    EXPECT_FLOAT_EQ(copy->vert_coords[6], 0.25f * 5 + 0.75f * 5);  // both bones add 2
    EXPECT_FLOAT_EQ(copy->vert_coords[9], 6);   // by b, which follows a
    EXPECT_FLOAT_EQ(copy->vert_coords[12], 5);
    EXPECT_FLOAT_EQ(b->mat2.grid[3][0], 2);
    EXPECT_NE(copy->reset_vbo & TSurface::kVboCoords, 0);

    // Moving the mesh moves the bones' world matrices, not the skinning.
    mesh->PositionEntity(100, 0, 0, 0);
    TAnimation::AnimateMesh(mesh, 0, 0, 10);
    EXPECT_FLOAT_EQ(b->mat.grid[3][0], 102);
    EXPECT_FLOAT_EQ(copy->vert_coords[9], 6);
}

TEST_F(BoneAnimationTest, UpToFourWeightedBonesDeformOneVertex) {
    // Four bones whose skinning matrices are general affine maps with every
    // element different, so a slot, weight or element read in the wrong
    // place shows in the result.
    for (int k = 0; k < 4; ++k) {
        TBone* bone = AddBone(mesh, 0, 0, 0);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 3; ++r)
                bone->tform_mat.grid[c][r] = (k + 1) * 0.5f + c * 0.25f - r * 0.125f;
        bone->tform_mat.grid[0][0] += 1;
        bone->tform_mat.grid[3][3] = 1;
    }
    TSurface* copy = AddSkinnedSurface({1, 2, 3});
    TSurface* base = mesh->GetSurface(1);
    const float v[3] = {base->vert_coords[0], base->vert_coords[1], base->vert_coords[2]};
    // M . v with the elements in column-major order.
    auto transformed = [&](int bone_no, int axis) {
        const TMatrix& m = mesh->bones[bone_no - 1]->tform_mat;
        return m.grid[0][axis] * v[0] + m.grid[1][axis] * v[1] + m.grid[2][axis] * v[2] +
               m.grid[3][axis];
    };

    struct Case {
        int bones[4];
        float weights[4];
        int used;  // slots summed: the sum stops at the first empty bone number
    } cases[] = {
        {{1, 2, 3, 4}, {0.4f, 0.3f, 0.2f, 0.1f}, 4},
        {{4, 3, 2, 1}, {0.4f, 0.3f, 0.2f, 0.1f}, 4},
        {{2, 2, 2, 2}, {0.5f, 0.5f, 0.5f, 0.5f}, 4},  // weights are not normalised
        {{1, 2, 3, 0}, {0.4f, 0.3f, 0.2f, 0.1f}, 3},
        {{3, 1, 0, 4}, {0.4f, 0.3f, 0.2f, 0.1f}, 2},
        {{4, 0, 3, 2}, {0.4f, 0.3f, 0.2f, 0.1f}, 1},
        {{0, 2, 3, 4}, {0.4f, 0.3f, 0.2f, 0.1f}, 0},  // untouched
    };
    for (const Case& c : cases) {
        SetBones(copy, 0, {{c.bones[0], c.weights[0]}, {c.bones[1], c.weights[1]},
                           {c.bones[2], c.weights[2]}, {c.bones[3], c.weights[3]}});
        copy->vert_coords[0] = copy->vert_coords[1] = copy->vert_coords[2] = -99;
        TAnimation::VertexDeform(mesh);
        for (int axis = 0; axis < 3; ++axis) {
            float want = c.used == 0 ? -99 : 0;
            for (int slot = 0; slot < c.used; ++slot)
                want += c.weights[slot] * transformed(c.bones[slot], axis);
            EXPECT_NEAR(copy->vert_coords[axis], want, 1e-4)
                << "bones " << c.bones[0] << c.bones[1] << c.bones[2] << c.bones[3] << " axis "
                << axis;
        }
    }
}

TEST_F(BoneAnimationTest, TransitionsBlendFromTheLastSampledPose) {
    TBone* bone = AddBone(mesh, 0, 0, 0);
    PositionKey(bone, 0, 1, 0, 0);
    PositionKey(bone, 6, 9, 0, 0);
    const float c45 = std::cos(0.25f * static_cast<float>(M_PI));
    RotationKey(bone, 0, 1, 0, 0, 0);
    RotationKey(bone, 6, c45, 0, c45, 0);
    TAnimation::AnimateMesh(mesh, 0, 0, 5);  // samples x 1, identity
    for (float blend : {0.0f, 0.5f, 1.0f}) {
        TAnimation::AnimateMesh2(mesh, blend, 6, 10);
        EXPECT_FLOAT_EQ(bone->px, 1 + 8 * blend) << blend;
        EXPECT_FLOAT_EQ(bone->kx, 1);  // the starting pose stays
        EXPECT_FLOAT_EQ(bone->kqw, 1);
    }
    float pitch, yaw, roll;
    TQuaternion::QuatToEuler(c45, 0, c45, 0, pitch, yaw, roll);
    EXPECT_NEAR(bone->ry, yaw, 1e-4);  // blend 1: the new sequence's first key
    // Without a key in the new range the rest pose is the target.
    TAnimation::AnimateMesh2(mesh, 1, 7, 10);
    EXPECT_FLOAT_EQ(bone->px, 0);
}

TEST_F(BoneAnimationTest, OnlyBoneAnimatedMeshesArePosed) {
    TPivot* pivot = TPivot::CreatePivot(nullptr);
    EXPECT_EQ(TAnimation::AnimateMesh(pivot, 1, 0, 10), 0);
    EXPECT_EQ(TAnimation::AnimateMesh2(nullptr, 1, 0, 10), 0);
    TBone* bone = AddBone(mesh, 3, 0, 0);
    mesh->anim = 0;
    TAnimation::AnimateMesh(mesh, 1, 0, 10);
    TAnimation::AnimateMesh2(mesh, 1, 0, 10);
    EXPECT_EQ(mesh->anim_render, 0);
    EXPECT_FLOAT_EQ(bone->kx, 0);
}

TEST_F(BoneAnimationTest, CopiesHaveTheirOwnSkeleton) {
    TBone* a = AddBone(mesh, 0, 1, 0);
    AddBone(a, 0, 1, 0);
    TSurface* copy_surf = AddSkinnedSurface({0, 2, 0});
    SetBones(copy_surf, 0, {{2, 1.0f}});
    PositionKey(a, 0, 3, 1, 0);

    auto* copy = static_cast<TMesh*>(mesh->CopyEntity(nullptr));
    ASSERT_EQ(copy->bones.size(), 2u);
    TBone* ca = copy->bones[0];
    EXPECT_NE(ca, a);
    EXPECT_EQ(copy->bones[1]->parent, ca);
    EXPECT_EQ(ca->keys.get(), a->keys.get());  // shared until one of them changes
    EXPECT_FLOAT_EQ(ca->inv_mat.grid[3][1], -1);
    auto* second = static_cast<TMesh*>(mesh->CopyEntity(nullptr));

    ca->OwnKeys()->px[0] = -5;  // changes to the copy's keys stay there
    EXPECT_NE(ca->keys.get(), a->keys.get());
    EXPECT_EQ(ca->keys->flags, a->keys->flags);
    PositionKey(a, 0, 7, 1, 0);  // and the original's stay with it and the other copy
    EXPECT_FLOAT_EQ(second->bones[0]->keys->px[0], 3);
    PositionKey(second->bones[0], 0, 4, 1, 0);
    TAnimation::AnimateMesh(copy, 0, 0, 10);
    TAnimation::AnimateMesh(mesh, 0, 0, 10);
    TAnimation::AnimateMesh(second, 0, 0, 10);
    EXPECT_FLOAT_EQ(a->keys->px[0], 7);
    EXPECT_FLOAT_EQ(copy_surf->vert_coords[0], 7);
    EXPECT_FLOAT_EQ(copy->anim_surf_list.First()->vert_coords[0], -5);
    EXPECT_FLOAT_EQ(second->anim_surf_list.First()->vert_coords[0], 4);
    // A bone whose keys nobody shares changes them in place.
    const TAnimationKeys* own = a->keys.get();
    EXPECT_EQ(a->OwnKeys(), own);
}

TEST_F(BoneAnimationTest, FreeingABoneKeepsTheSkeletonFreeingTheMeshTakesIt) {
    TBone* a = AddBone(mesh, 0, 1, 0);
    TBone* b = AddBone(a, 0, 1, 0);
    const int listed = TEntity::entity_list->Count();
    a->FreeEntity();
    EXPECT_EQ(mesh->CountChildren(), 1);
    EXPECT_EQ(a->CountChildren(), 1);
    EXPECT_EQ(a->keys.get(), nullptr);
    EXPECT_NE(b->keys.get(), nullptr);
    EXPECT_EQ(TEntity::entity_list->Count(), listed);
    a->FreeEntity();  // harmless again

    Ref<TBone> keep_a(a), keep_b(b);
    Ref<TMesh> keep_mesh(mesh);
    mesh->FreeEntity();
    EXPECT_FALSE(TEntity::entity_list->Contains(a));
    EXPECT_FALSE(TEntity::entity_list->Contains(b));
    EXPECT_EQ(a->parent, nullptr);
    EXPECT_EQ(b->keys.get(), nullptr);
    EXPECT_TRUE(mesh->bones.empty());
}

TEST_F(BoneAnimationTest, NormaliseWeightsRescalesSumsAwayFromOne) {
    AddBone(mesh, 0, 0, 0);
    TSurface* copy = AddSkinnedSurface({0, 0, 0, 1, 0, 0, 2, 0, 0});
    SetBones(copy, 0, {{1, 0.2f}, {1, 0.2f}});
    SetBones(copy, 1, {{1, 0.995f}});
    SetBones(copy, 2, {});
    TAnimation::NormaliseWeights(mesh);
    EXPECT_FLOAT_EQ(copy->vert_weight1[0], 0.5f);
    EXPECT_FLOAT_EQ(copy->vert_weight2[0], 0.5f);
    EXPECT_FLOAT_EQ(copy->vert_weight1[1], 0.995f);
    EXPECT_FLOAT_EQ(copy->vert_weight1[2], 0.0f);
}

TEST(AnimationKeysTest, CopyIsIndependent) {
    Ref<TAnimationKeys> keys = new TAnimationKeys;
    EXPECT_EQ(keys->flags.size(), 1u);
    keys->SetFrames(4);
    keys->flags[3] = 5;
    keys->qw[3] = 0.5f;
    Ref<TAnimationKeys> copy = keys->Copy();
    copy->qw[3] = 1;
    EXPECT_EQ(copy->frames, 4);
    EXPECT_EQ(copy->flags[3], 5);
    EXPECT_FLOAT_EQ(keys->qw[3], 0.5f);
    EXPECT_TRUE(keys->HasKey(3, TAnimationKeys::kRotation));
    EXPECT_FALSE(keys->HasKey(3, TAnimationKeys::kScale));
    EXPECT_FALSE(keys->HasKey(5, TAnimationKeys::kPosition));
    EXPECT_FALSE(keys->HasKey(-1, TAnimationKeys::kPosition));
}

}  // namespace
