// The importer's Irrlicht device: made on first use, shut down by RemoveMesh
// once no loaded path and no uncached frame list needs it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/importer_module.h"
#include "app/irrlicht_mesh.h"
#include "app/irrlicht_mesh_frame_list.h"
#include "app/irrlicht_mesh_loader.h"
#include "engine/commands/entity_commands.h"
#include "platform/error.h"
#include "tests/irrlicht_fixtures.h"

namespace {

// Puts an in-memory mesh of `frames` frames into the device's mesh cache
// under `name`, where LoadMesh finds it.
void Offer(const char* name, int frames) {
    auto* mesh = new irr::scene::SAnimatedMesh;
    for (int i = 0; i < frames; ++i) {
        irr::scene::SMesh* m = fixtures::TriangleMesh(static_cast<float>(i));
        mesh->addMesh(m);
        m->drop();
    }
    IrrlichtMeshLoader::loaderDevice->getSceneManager()->getMeshCache()->addMesh(name, mesh);
    mesh->drop();
}

TEST(IrrlichtLoader, DeviceLivesWhileLoadedPathsOrUncachedListsNeedIt) {
    InitImporterModule();
    EXPECT_EQ(IrrlichtMeshLoader::loaderDevice, nullptr);
    EXPECT_EQ(IrrlichtMeshLoader::RemoveMesh("never-loaded"), 0);  // no map yet: nothing happens

    IrrlichtMeshLoader::AddZipFileArchive("no-such-archive.pk3");  // not reported
    irr::IrrlichtDevice* device = IrrlichtMeshLoader::loaderDevice;
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(IrrlichtMeshLoader::InitLoader(), 1);
    EXPECT_EQ(IrrlichtMeshLoader::loaderDevice, device);  // never made twice

    // Only cached lists: forgetting the last path shuts the device down.
    Offer("still.mesh", 1);
    Ref<IrrlichtMeshFrameList> still = IrrlichtMeshLoader::LoadMesh("still.mesh", 0);
    ASSERT_TRUE(still);
    Offer("other.mesh", 1);
    ASSERT_TRUE(IrrlichtMeshLoader::LoadMesh("other.mesh", 1));
    IrrlichtMeshLoader::RemoveMesh("still.mesh");
    EXPECT_NE(IrrlichtMeshLoader::loaderDevice, nullptr);  // one path left
    IrrlichtMeshLoader::RemoveMesh("other.mesh");
    EXPECT_EQ(IrrlichtMeshLoader::loadedMeshes, nullptr);
    EXPECT_EQ(IrrlichtMeshLoader::loaderDevice, nullptr);
    EXPECT_EQ(IrrlichtMeshLoader::loaderSceneManager, nullptr);
    // The cached list still shows its frame without Irrlicht.
    IrrlichtMesh* shown = still->CreateMesh();
    EXPECT_EQ(shown->no_surfs, 1);
    FreeEntity(shown);

    // An uncached list asks Irrlicht for every frame it shows: the device
    // stays while the list lives.
    ASSERT_EQ(IrrlichtMeshLoader::InitLoader(), 1);
    Offer("moving.mesh", 3);
    IrrlichtMesh* moving = nullptr;
    {
        Ref<IrrlichtMeshFrameList> list = IrrlichtMeshLoader::LoadMesh("moving.mesh", 0);
        ASSERT_TRUE(list);
        moving = list->CreateMesh();
    }
    IrrlichtMeshLoader::RemoveMesh("moving.mesh");
    EXPECT_NE(IrrlichtMeshLoader::loaderDevice, nullptr);
    moving->SetFrame(2);
    EXPECT_FLOAT_EQ(moving->surf_list->First()->VertexX(0), 2);
    // Its last mesh gone, the list goes with its users entry, and the device
    // with it.
    const IrrlichtMeshFrameList* played = moving->frames.get();
    FreeEntity(moving);
    EXPECT_EQ(IrrlichtMeshLoader::frameListUsers->count(played), 0u);
    EXPECT_EQ(IrrlichtMeshLoader::loaderDevice, nullptr);
}

TEST(IrrlichtLoader, MeshWithoutFramesGivesNullALogLineAndLeavesIrrlichtsCache) {
    InitImporterModule();
    ASSERT_EQ(IrrlichtMeshLoader::InitLoader(), 1);
    std::vector<std::string> log;
    DebugLogHook previous = SetDebugLogHook([&log](const std::string& line) { log.push_back(line); });
    Offer("empty.mesh", 0);
    EXPECT_EQ(IrrlichtMeshLoader::LoadMesh("empty.mesh", 0), nullptr);
    SetDebugLogHook(previous);
    EXPECT_EQ(log, (std::vector<std::string>{"IrrlichtMeshLoader: cannot load 'empty.mesh': it has no frames"}));
    EXPECT_EQ(IrrlichtMeshLoader::loaderSceneManager->getMeshCache()->getMeshByName("empty.mesh"), nullptr);
    EXPECT_EQ(IrrlichtMeshLoader::loadedMeshes->count("empty.mesh"), 0u);
}

}  // namespace
