// Every benchmark scene through Irrlicht's OpenGL driver, set up the way an
// Irrlicht user would: one shared cube mesh in static hardware buffers under
// N mesh scene nodes; the level in an octree node, the models in animated mesh
// nodes playing at the demonstration's rates.
#include <GL/gl.h>
#include <irrlicht.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "bench/irrlicht_device.h"

namespace {

using namespace irr;
using bench::SceneSetup;

IrrlichtDevice* OpenDevice(const SceneSetup& setup) { return bench::OpenIrrlichtGLDevice(setup.width, setup.height); }

// Irrlicht's defaults differ from the engine's standing states; line them up.
void MatchEngineMaterial(video::SMaterial& m) {
    m.Lighting = true;
    // Has normals brought back to unit length after the transform, so a scaled node is still lit
    // correctly.
    m.NormalizeNormals = true;
    m.setFlag(video::EMF_BILINEAR_FILTER, false);
    m.setFlag(video::EMF_TRILINEAR_FILTER, true);
}

// Returns a mesh with one reference, which the caller must drop once the nodes hold their own.
scene::SMesh* MakeCubeMesh(video::ITexture* tex) {
    scene::SMeshBuffer* mb = new scene::SMeshBuffer();
    for (const bench::CubeVertex& v : bench::kCubeVertices)
        mb->Vertices.push_back(video::S3DVertex(v.x, v.y, v.z, v.nx, v.ny, v.nz,
                                                video::SColor(255, 255, 255, 255), v.u, v.v));
    for (std::uint16_t i : bench::kCubeTriangles) mb->Indices.push_back(i);
    // The mesh's box is built from its buffers' boxes, so this one has to be right first. Culling
    // tests the boxes, and a stale one could hide visible cubes.
    mb->recalculateBoundingBox();
    mb->Material.setTexture(0, tex);
    MatchEngineMaterial(mb->Material);
    scene::SMesh* mesh = new scene::SMesh();
    mesh->addMeshBuffer(mb);
    // The mesh took its own reference when the buffer was added; dropping ours leaves the mesh as
    // the sole owner.
    mb->drop();
    mesh->recalculateBoundingBox();
    // The hint is handed to the buffers the mesh has now, so it must follow addMeshBuffer.
    mesh->setHardwareMappingHint(scene::EHM_STATIC);
    return mesh;
}

// Splits an Irrlicht frame into the two steps RunFrames times. Event handling, the update and the
// scene belong to draw; endScene, which swaps the buffers, is present, so the coverage can be read
// between them.
bench::FrameRun Run(IrrlichtDevice* device, const SceneSetup& setup, const bench::Options& options,
                    const std::function<void()>& update) {
    video::IVideoDriver* driver = device->getVideoDriver();
    scene::ISceneManager* smgr = device->getSceneManager();
    return bench::RunFrames(
        setup, options,
        [&] {
            // Also advances Irrlicht's timer, which the animated nodes read; without it they would
            // stand still.
            device->run();
            update();
            // Clears colour and depth. Black matters, because the coverage count takes dark pixels
            // as not drawn.
            driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
            smgr->drawAll();
        },
        [&] { driver->endScene(); });
}

// Handles each scene kind but the demo: all cubes share one mesh and one texture, and differ in
// their placement.
void RunMany(const SceneSetup& setup, const bench::Options& options) {
    bench::MediaDir media;
    IrrlichtDevice* device = OpenDevice(setup);
    video::IVideoDriver* driver = device->getVideoDriver();
    scene::ISceneManager* smgr = device->getSceneManager();
    video::ITexture* tex = driver->getTexture(media.checker().c_str());
    if (!tex) throw std::runtime_error("Irrlicht cannot load '" + media.checker() + "'");
    scene::SMesh* cube = MakeCubeMesh(tex);
    std::vector<scene::IMeshSceneNode*> nodes;
    nodes.reserve(setup.entities);
    for (int i = 0; i < setup.entities; ++i) {
        bench::Placement p = bench::ManyCubePlacement(i, setup.entities);
        nodes.push_back(smgr->addMeshSceneNode(cube, nullptr, -1, core::vector3df(p.x, p.y, p.z),
                                               core::vector3df(p.pitch, p.yaw, p.roll)));
    }
    // The nodes keep the mesh alive from here on.
    cube->drop();
    bench::AddIrrlichtCameraAndLight(smgr, setup.width, setup.height, core::vector3df(0, 0, 0));
    const core::vector3df turn(bench::kTurnPitch, bench::kTurnYaw, 0);
    const bool turning = setup.kind == bench::SceneKind::Many;
    // The update runs once per draw, warm-up included. With 10 warm-up and 100 timed frames, the
    // extra frame that is read back shows the cubes after 111 turns.
    bench::FrameRun run = Run(device, setup, options, [&] {
        if (turning)
            for (scene::IMeshSceneNode* n : nodes) n->setRotation(n->getRotation() + turn);
    });
    // Frees the scene and its nodes, so the pointers in nodes are dead after this. The run holds
    // plain numbers and can still be printed.
    device->drop();
    bench::PrintResult("irrlicht", setup, run);
}

void RunDemo(const SceneSetup& setup, const bench::Options& options) {
    bench::MediaDir media;
    std::string archive = media.Get(bench::kDemoArchive);
    for (const bench::DemoModel& m : bench::kDemoModels) {
        if (m.texture) media.Get(m.texture);
        // Loose copies are made of the .md2 models; the others are left to be found in the mounted
        // archive.
        if (std::string(m.file).find(".md2") != std::string::npos) media.Get(m.file);
    }
    IrrlichtDevice* device = OpenDevice(setup);
    video::IVideoDriver* driver = device->getVideoDriver();
    scene::ISceneManager* smgr = device->getSceneManager();
    io::IFileSystem* fs = device->getFileSystem();
    // The models and textures below are asked for by bare name, which is looked up from the
    // working directory and in mounted archives. Both have to be in place before the first
    // getMesh.
    fs->changeWorkingDirectoryTo(media.path().c_str());
    if (!fs->addFileArchive(archive.c_str(), true, true, io::EFAT_ZIP))
        throw std::runtime_error("cannot mount '" + archive + "'");
    for (const bench::DemoModel& d : bench::kDemoModels) {
        scene::IAnimatedMesh* mesh = smgr->getMesh(d.file);
        if (!mesh) throw std::runtime_error(std::string("Irrlicht cannot load '") + d.file + "'");
        core::vector3df at(d.x, d.y, d.z);
        // A mesh with a single frame cannot animate, so it goes into an octree, whose parts can be
        // culled one by one. The 1024 is the polygon count below which a part is not split
        // further. Its materials stay as loaded.
        if (mesh->getFrameCount() <= 1) {
            mesh->setHardwareMappingHint(scene::EHM_STATIC);
            scene::ISceneNode* node = smgr->addOctreeSceneNode(mesh->getMesh(0), nullptr, -1, 1024);
            node->setPosition(at);
            continue;
        }
        scene::IAnimatedMeshSceneNode* node = smgr->addAnimatedMeshSceneNode(mesh, nullptr, -1, at);
        if (d.texture) node->setMaterialTexture(0, driver->getTexture(d.texture));
        // A model can have several materials, and each carries its own lighting and filter flags.
        for (u32 i = 0; i < node->getMaterialCount(); ++i) MatchEngineMaterial(node->getMaterial(i));
        node->setAnimationSpeed(static_cast<f32>(d.fps));
    }
    bench::AddIrrlichtCameraAndLight(smgr, setup.width, setup.height,
                                     core::vector3df(bench::kDemoCameraX, bench::kDemoCameraY, bench::kDemoCameraZ));
    // Nothing to update by hand: the nodes move by Irrlicht's timer. The pose in a frame thus
    // follows from the time elapsed, not from the frame's number.
    bench::FrameRun run = Run(device, setup, options, [] {});
    device->drop();
    bench::PrintResult("irrlicht", setup, run);
}

}  // namespace

int main(int argc, char** argv) {
    // With several scenes chosen, this function runs in the child processes, one scene in each, so
    // a device is opened once per process.
    return bench::RunScenes("irrlicht_scene", argc, argv,
                            [](const SceneSetup& setup, const bench::Options& options) {
                                if (setup.kind != bench::SceneKind::Demo)
                                    RunMany(setup, options);
                                else
                                    RunDemo(setup, options);
                            });
}
