#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/animation/bone_animation.h"
#include "engine/commands/animation_commands.h"
#include "engine/commands/global_commands.h"
#include "engine/commands/model_commands.h"
#include "engine/global.h"
#include "engine/loaders/b3d_model.h"
#include "engine/mesh/mesh.h"
#include "engine/module.h"
#include "engine/scene/bone.h"
#include "engine/scene/pivot.h"
#include "platform/error.h"
#include "platform/file.h"
#include "tests/image_fixtures.h"
#include "tests/sample_media.h"
#include "tests/unit/b3d_file_builder.h"

namespace {

class ModelLoadingTest : public ::testing::Test {
protected:
    void SetUp() override { InitEngineModule(); }
    void TearDown() override { TEntity::FreeEntities(*TEntity::entity_list); }

    // A root mesh with one triangle and a child mesh at (5, 0, 0) with
    // another; with `bones`, the root is animated by one bone.
    static B3DFileBuilder TwoMeshes(bool bones = false) {
        B3DFileBuilder b;
        b.Node("root").OpenMesh().Vrts({0, 0, 0, 1, 0, 0, 0, 1, 0}).Tris(-1, {0, 1, 2}).End();
        if (bones) b.Anim(3).Node("bone").Bone({{0, 1}, {1, 1}, {2, 1}}).Keys(1, {{1, 0, 1, 0}}).End();
        b.Node("child", {5, 0, 0}).OpenMesh().Vrts({0, 0, 0, 0, 0, 1, 0, 1, 0}).Tris(-1, {0, 1, 2});
        return b;
    }

    fixtures::TempDir dir;
};

TEST_F(ModelLoadingTest, NamesMissingFilesAndOtherExtensions) {
    TPivot* parent = TPivot::CreatePivot(nullptr);
    TMesh* cube = LoadAnimMesh(dir / "nothing.b3d", parent);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->class_name, "Mesh");
    EXPECT_EQ(cube->CountVertices(), 24);
    EXPECT_EQ(cube->parent, parent);

    std::filesystem::create_directory(dir / "set.3ds");
    TwoMeshes().Save(dir / "set.3ds/model.b3d");
    struct Case {
        std::string name;
        const char* root;  // "" for the placeholder cube
    } cases[] = {
        {dir / "set.3ds/model.3ds", "root"},  // only the extension changes
        {dir / "set.3ds/model.b3d", "root"},
        {dir / "set.3ds/model.3DS", ""},      // case counts: read as it is
    };
    for (const Case& c : cases) {
        TMesh* m = LoadAnimMesh(c.name);
        ASSERT_NE(m, nullptr) << c.name;
        EXPECT_EQ(m->name, c.root) << c.name;
    }

    // The root hangs below the given parent, its children below it.
    parent->PositionEntity(10, 0, 0, 0);
    TMesh* placed = LoadAnimMesh(dir / "set.3ds/model.b3d", parent);
    EXPECT_EQ(placed->parent, parent);
    EXPECT_FLOAT_EQ(placed->EntityX(1), 10);
    EXPECT_FLOAT_EQ(placed->GetChild(1)->EntityX(1), 15);

    // Every existing file is read as B3D, whatever its extension.
    WriteFileBytes(dir / "model.md2", "IDP2 and then some bytes");
    try {
        LoadAnimMesh(dir / "model.md2");
        ADD_FAILURE() << "an MD2 file read as B3D";
    } catch (const RuntimeError& e) {
        EXPECT_STREQ(e.what(), "Invalid b3d file");
    }
}

TEST_F(ModelLoadingTest, LoadMeshCollapsesTheHierarchyAndFreesIt) {
    TPivot* parent = TPivot::CreatePivot(nullptr);
    for (bool bones : {false, true}) {
        TwoMeshes(bones).Save(dir / "model.b3d");
        TMesh* m = LoadMesh(dir / "model.b3d", parent);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->class_name, "Mesh");
        EXPECT_EQ(m->parent, parent);
        EXPECT_EQ(m->CountVertices(), 6);
        EXPECT_EQ(m->CountTriangles(), 2);
        EXPECT_EQ(m->anim, 0);
        float max_x = -1;
        for (TSurface* s : *m->surf_list)
            for (int v = 0; v < s->CountVertices(); ++v) max_x = std::max(max_x, s->VertexX(v));
        EXPECT_FLOAT_EQ(max_x, 5);  // the child's transform is in its vertices
        // Only the pivot and the collapsed mesh stay listed: no part of the
        // hierarchy read on the way, bones included.
        EXPECT_EQ(TEntity::entity_list->Count(), 2) << bones;
        m->FreeEntity();
    }

    TMesh* cube = LoadMesh(dir / "missing.b3d");
    EXPECT_EQ(cube->CountSurfaces(), 1);
    EXPECT_EQ(cube->CountVertices(), 24);
    EXPECT_EQ(TEntity::entity_list->Count(), 2);
}

TEST_F(ModelLoadingTest, ASkeletonAtTheTopGivesNoAnimatedMeshButItsMeshesCollapse) {
    B3DFileBuilder b;
    b.Node("skeleton").Bone({}).Node("m").OpenMesh().Vrts({0, 0, 0, 1, 0, 0, 0, 1, 0}).Tris(-1, {0, 1, 2});
    b.Save(dir / "model.b3d");
    EXPECT_EQ(LoadAnimMesh(dir / "model.b3d"), nullptr);
    EXPECT_EQ(TEntity::entity_list->Count(), 0);
    TMesh* m = LoadMesh(dir / "model.b3d");
    EXPECT_EQ(m->CountVertices(), 3);
    EXPECT_EQ(TEntity::entity_list->Count(), 1);
}

TEST_F(ModelLoadingTest, TheWorkingDirectoryIsTheModelsWhileReading) {
    std::filesystem::create_directory(dir / "models");
    TwoMeshes().Save(dir / "models/model.b3d");
    const std::string cwd = WorkingDirectory();
    EXPECT_NE(LoadAnimMesh(dir / "models/model.b3d"), nullptr);
    EXPECT_EQ(WorkingDirectory(), cwd);
    fixtures::ChangeDir into(dir.path());
    TMesh* m = LoadAnimMesh("models/model.b3d");
    EXPECT_EQ(m->name, "root");
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.path()));
}

// A loaded model plays through the world update: the bone walks its keys
// and its vertex follows; clearing the world takes model and skeleton.
TEST_F(ModelLoadingTest, LoadedSequencesPlayThroughTheWorldUpdate) {
    B3DFileBuilder b;
    b.Node("root").OpenMesh().Vrts({0, 0, 0, 1, 0, 0, 0, 1, 0}).Tris(-1, {0, 1, 2}).End();
    b.Anim(4).Node("bone").Bone({{1, 1}}).Keys(1, {{0, 0, 0, 0}, {4, 4, 0, 0}});
    b.Save(dir / "model.b3d");
    TMesh* m = LoadAnimMesh(dir / "model.b3d");
    ASSERT_NE(m, nullptr);
    TSurface* copy = m->anim_surf_list.First();
    m->Animate(3, 1, 0, 0);  // once through frames 0..4
    std::vector<float> xs;
    for (int i = 0; i < 6; ++i) {
        UpdateWorld(1);
        xs.push_back(copy->vert_coords[3]);  // vertex 1, at x = 1 plus the bone's x
    }
    EXPECT_EQ(xs, std::vector<float>({1, 2, 3, 4, 5, 5}));
    // A sequence sees only its own keys: 2..4 holds the key at 4 alone.
    m->SetAnimTime(0, m->ExtractAnimSeq(2, 4));
    EXPECT_FLOAT_EQ(copy->vert_coords[3], 5);
    EXPECT_EQ(m->anim_render, 1);

    ClearWorld(1, 0, 0);
    EXPECT_EQ(TEntity::entity_list->Count(), 0);
}

// Irrlicht's sample ninja: one mesh of two TRIS chunks on one brush, 28 bones
// and 300 frames of keys.
TEST_F(ModelLoadingTest, TheNinjaLoadsAnimatesAndCollapses) {
    SampleMedia media({"ninja.b3d"});
    ASSERT_TRUE(media.ok());
    TMesh* ninja = LoadAnimMesh(media.Path("ninja.b3d"));
    ASSERT_NE(ninja, nullptr);
    EXPECT_EQ(ninja->name, "ROOT");
    EXPECT_EQ(ninja->anim, 1);
    EXPECT_EQ(ninja->anim_seqs_last[0], 300);
    ASSERT_EQ(ninja->bones.size(), 28u);
    for (TBone* bone : ninja->bones) {
        ASSERT_NE(bone, nullptr);
        EXPECT_EQ(bone->class_name, "Bone");
        EXPECT_EQ(bone->keys->frames, 300);
    }
    EXPECT_EQ(ninja->bones[0]->name, "Joint1");
    EXPECT_EQ(ninja->bones[0]->parent, ninja);
    EXPECT_EQ(ninja->bones[1]->parent, ninja->bones[0]);
    ASSERT_EQ(ninja->CountSurfaces(), 1);
    TSurface* base = ninja->GetSurface(1);
    TSurface* copy = ninja->anim_surf_list.First();
    ASSERT_EQ(ninja->anim_surf_list.Count(), 1);
    ASSERT_EQ(copy->no_verts, base->no_verts);
    const int ninja_verts = base->no_verts;
    int weighted = 0;
    for (int v = 0; v < copy->no_verts; ++v) {
        if (copy->vert_bone1_no[v] == 0) continue;
        ++weighted;
        EXPECT_NEAR(copy->vert_weight1[v] + copy->vert_weight2[v] + copy->vert_weight3[v] +
                        copy->vert_weight4[v], 1, 1e-3) << v;
    }
    EXPECT_EQ(weighted, copy->no_verts);

    // Frames without keys pose every bone at rest: the skin is where it was
    // bound, which checks the bind poses against their inverses.
    TAnimation::AnimateMesh(ninja, 1000, 1000, 1000);
    for (int i = 0; i < 3 * base->no_verts; ++i)
        ASSERT_NEAR(copy->vert_coords[i], base->vert_coords[i], 1e-3) << i;

    // Posed mid-walk the skin moves, but stays a ninja-sized thing.
    TAnimation::AnimateMesh(ninja, 10.5f, 1, 14);
    float moved = 0, extent = 0, rest_extent = 0;
    for (int i = 0; i < 3 * base->no_verts; ++i) {
        ASSERT_TRUE(std::isfinite(copy->vert_coords[i]));
        moved = std::max(moved, std::fabs(copy->vert_coords[i] - base->vert_coords[i]));
        extent = std::max(extent, std::fabs(copy->vert_coords[i]));
        rest_extent = std::max(rest_extent, std::fabs(base->vert_coords[i]));
    }
    EXPECT_GT(moved, 0.01f);
    EXPECT_LT(extent, 2 * rest_extent);

    // A copy poses on its own.
    auto* twin = static_cast<TMesh*>(ninja->CopyEntity(nullptr));
    ASSERT_EQ(twin->bones.size(), 28u);
    const std::vector<float> posed = copy->vert_coords;
    TAnimation::AnimateMesh(twin, 200, 0, 300);
    EXPECT_EQ(copy->vert_coords, posed);
    EXPECT_NE(twin->anim_surf_list.First()->vert_coords, posed);

    // Collapsed, the rest pose stays and the skeleton goes.
    TEntity::FreeEntities(*TEntity::entity_list);
    TMesh* still = LoadMesh(media.Path("ninja.b3d"));
    EXPECT_EQ(still->CountVertices(), ninja_verts);
    EXPECT_EQ(TEntity::entity_list->Count(), 1);
}

}  // namespace
