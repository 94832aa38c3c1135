// Frame stepping of imported meshes, against a clock the test moves.
#include <gtest/gtest.h>

#include <vector>

#include "app/importer_module.h"
#include "app/irrlicht_mesh.h"
#include "app/irrlicht_mesh_frame_list.h"
#include "app/irrlicht_mesh_loader.h"
#include "engine/commands/entity_commands.h"
#include "tests/irrlicht_fixtures.h"

namespace {

int fake_now = 0;
int FakeClock() { return fake_now; }

class ImportedMesh : public ::testing::Test {
protected:
    void SetUp() override {
        InitImporterModule();
        IrrlichtMesh::clock = FakeClock;
        fake_now = 100000;
    }
    void TearDown() override { IrrlichtMesh::clock = nullptr; }

    // A frame list of `frames` one-triangle frames whose x coordinates give
    // the frame number, registered as LoadMesh registers it.
    static Ref<IrrlichtMeshFrameList> Frames(int frames, int cache) {
        auto* mesh = new irr::scene::SAnimatedMesh;
        for (int i = 0; i < frames; ++i) {
            irr::scene::SMesh* m = fixtures::TriangleMesh(static_cast<float>(i));
            mesh->addMesh(m);
            m->drop();
        }
        Ref<IrrlichtMeshFrameList> list = IrrlichtMeshFrameList::Create(mesh, cache);
        mesh->drop();
        IrrlichtMeshLoader::UsersOf(list);
        return list;
    }
    // The frame the mesh's surfaces really show.
    static int Shown(IrrlichtMesh* mesh) {
        return static_cast<int>(mesh->surf_list->First()->VertexX(0));
    }
};

TEST_F(ImportedMesh, FramesPerSecondRoundTrip) {
    Ref<IrrlichtMeshFrameList> list = Frames(2, 0);
    IrrlichtMesh* mesh = list->CreateMesh();
    EXPECT_EQ(mesh->GetFramesPerSec(), 30);
    for (int fps : {15, 55, 70, 95, 2000, 1}) {
        mesh->SetFramesPerSec(fps);
        EXPECT_EQ(mesh->GetFramesPerSec(), fps);
    }
    FreeEntity(mesh);
}

TEST_F(ImportedMesh, AdvancesByWholeFramesOfElapsedTime) {
    Ref<IrrlichtMeshFrameList> list = Frames(10, 0);
    IrrlichtMesh* mesh = list->CreateMesh();
    EXPECT_EQ(mesh->currentFrameTime, fake_now);

    // 16 ms at 30 per second is 0.48 of a frame: nothing yet.
    fake_now += 16;
    IrrlichtMeshLoader::UpdateWorld();
    EXPECT_EQ(mesh->GetFrame(), 0);
    // 34 ms after the last change: one frame, and the clock restarts.
    fake_now += 18;
    IrrlichtMeshLoader::UpdateWorld();
    EXPECT_EQ(mesh->GetFrame(), 1);
    EXPECT_EQ(Shown(mesh), 1);
    EXPECT_EQ(mesh->currentFrameTime, fake_now);
    // The fraction beyond the whole frame was dropped: 20 ms more is not enough.
    fake_now += 20;
    mesh->AnimateMesh();
    EXPECT_EQ(mesh->GetFrame(), 1);
    FreeEntity(mesh);
}

TEST_F(ImportedMesh, StepPastTheEndRestartsAtFrameZero) {
    Ref<IrrlichtMeshFrameList> list = Frames(20, 0);
    IrrlichtMesh* mesh = list->CreateMesh();
    mesh->SetFramesPerSec(2000);
    mesh->SetFrame(5);
    fake_now += 17;  // 34 frames due: 39 is past the end
    mesh->AnimateMesh();
    EXPECT_EQ(mesh->GetFrame(), 0);
    EXPECT_EQ(Shown(mesh), 0);
    // A clock far ahead neither overflows nor stops the mesh.
    mesh->SetFrame(3);
    fake_now += 2000000000;
    mesh->AnimateMesh();
    EXPECT_EQ(mesh->GetFrame(), 0);
    FreeEntity(mesh);
}

TEST_F(ImportedMesh, SetFrameClampsAndAlwaysRestartsTheClock) {
    Ref<IrrlichtMeshFrameList> list = Frames(6, 1);
    IrrlichtMesh* mesh = list->CreateMesh();
    struct Case {
        int asked, shown;
    } cases[] = {{-1, 5}, {6, 0}, {11, 0}, {3, 3}, {-7, 5}};
    for (const Case& c : cases) {
        mesh->SetFrame(c.asked);
        EXPECT_EQ(mesh->GetFrame(), c.shown) << c.asked;
        EXPECT_EQ(Shown(mesh), c.shown) << c.asked;
        EXPECT_EQ(mesh->lastFrame, c.shown) << c.asked;
    }
    // The frame already shown: nothing applied, but the clock restarts.
    TSurfaceList* before = mesh->surf_list;
    fake_now += 500;
    mesh->SetFrame(5);
    EXPECT_EQ(mesh->surf_list.get(), before);
    EXPECT_EQ(mesh->currentFrameTime, fake_now);
    FreeEntity(mesh);
}

TEST_F(ImportedMesh, MeshesOfOneUncachedListShowTheLastFrameApplied) {
    Ref<IrrlichtMeshFrameList> list = Frames(8, 0);
    IrrlichtMesh* a = list->CreateMesh();
    IrrlichtMesh* b = list->CreateMesh();
    EXPECT_EQ(a->surf_list.get(), b->surf_list.get());
    a->SetFrame(3);
    EXPECT_EQ(Shown(a), 3);
    EXPECT_EQ(Shown(b), 3);
    EXPECT_EQ(b->GetFrame(), 0);  // b's own count did not move
    FreeEntity(a);
    FreeEntity(b);
}

TEST_F(ImportedMesh, FreedMeshLeavesEveryList) {
    Ref<IrrlichtMeshFrameList> list = Frames(4, 0);
    Ref<IrrlichtMesh> mesh = list->CreateMesh();
    TList<IrrlichtMesh>& users = IrrlichtMeshLoader::UsersOf(list).meshes;
    EXPECT_TRUE(users.Contains(mesh));
    EXPECT_TRUE(IrrlichtMeshLoader::irrlichtMeshes->Contains(mesh));
    EXPECT_TRUE(TEntity::entity_list->Contains(mesh));
    EXPECT_EQ(mesh->EntityClass(), "");  // made by the importer, not a mesh create function
    // The entity keeps its link in the engine's list, not the importer's.
    ASSERT_TRUE(mesh->link);
    EXPECT_EQ(mesh->link->Value(), mesh.get());
    EXPECT_EQ(TEntity::entity_list->FindLink(mesh), mesh->link.get());

    FreeEntity(mesh);
    EXPECT_FALSE(users.Contains(mesh));
    EXPECT_FALSE(IrrlichtMeshLoader::irrlichtMeshes->Contains(mesh));
    EXPECT_FALSE(TEntity::entity_list->Contains(mesh));
    fake_now += 1000;
    IrrlichtMeshLoader::UpdateWorld();
    EXPECT_EQ(mesh->GetFrame(), 0);
    EXPECT_EQ(mesh->RefCount(), 1);  // only the test's reference is left
}

TEST_F(ImportedMesh, SetFrameListMovesTheMeshBetweenUsers) {
    Ref<IrrlichtMeshFrameList> first = Frames(4, 0);
    Ref<IrrlichtMeshFrameList> second = Frames(4, 1);
    IrrlichtMesh* mesh = first->CreateMesh();
    mesh->SetFrame(2);
    mesh->SetFrameList(second);
    EXPECT_FALSE(IrrlichtMeshLoader::UsersOf(first).meshes.Contains(mesh));
    EXPECT_TRUE(IrrlichtMeshLoader::UsersOf(second).meshes.Contains(mesh));
    EXPECT_EQ(mesh->surf_list.get(), second->anim_frames[0].get());
    EXPECT_EQ(mesh->GetFrame(), 2);  // the count is kept; the list shows its frame 0

    // A list nobody registered gets its users entry when a mesh plays it.
    auto* raw = new irr::scene::SAnimatedMesh;
    raw->addMesh(fixtures::TriangleMesh(7));
    raw->getMesh(0)->drop();
    Ref<IrrlichtMeshFrameList> unregistered = IrrlichtMeshFrameList::Create(raw, 0);
    raw->drop();
    mesh->SetFrameList(unregistered);
    EXPECT_TRUE(IrrlichtMeshLoader::frameListUsers->at(unregistered.get()).meshes.Contains(mesh));
    EXPECT_EQ(Shown(mesh), 7);
    FreeEntity(mesh);
}

}  // namespace
