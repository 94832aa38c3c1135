// N animated mesh scene nodes of the ninja under Irrlicht's OpenGL driver,
// sharing the one loaded mesh as Irrlicht users do; every node plays the
// whole animation from its own frame. The timer is stopped and moved by
// hand, so each step advances every node by the same frames as the engine's.
#include <GL/gl.h>
#include <irrlicht.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/animation/anim_runs.h"
#include "bench/harness.h"
#include "bench/irrlicht_device.h"

namespace {

using namespace irr;

void Run(const bench::AnimOptions& options) {
    bench::MediaDir media;
    const std::string model = media.Get(bench::kAnimModel);
    IrrlichtDevice* device = bench::OpenIrrlichtGLDevice(640, 480);
    video::IVideoDriver* driver = device->getVideoDriver();
    scene::ISceneManager* smgr = device->getSceneManager();
    device->getFileSystem()->changeWorkingDirectoryTo(media.path().c_str());
    ITimer* timer = device->getTimer();
    timer->stop();
    u32 now = 1000;
    timer->setTime(now);

    bench::AddIrrlichtCameraAndLight(smgr, 640, 480, core::vector3df(0, 0, bench::AnimCameraZ(options.copies)));

    scene::IAnimatedMesh* mesh = smgr->getMesh(model.c_str());
    if (!mesh || mesh->getFrameCount() <= 1) throw std::runtime_error("'" + model + "' has no animation");

    auto step_time = [&] {
        now += static_cast<u32>(bench::kAnimUpdateMs + 0.5f);
        timer->setTime(now);
    };
    auto frame = [&] {
        device->run();
        step_time();
        driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        smgr->drawAll();  // animates every node first, then draws
        driver->endScene();
        glFinish();
    };
    const long long before = bench::HeapInUse();
    std::vector<scene::IAnimatedMeshSceneNode*> nodes;
    for (int i = 0; i < options.copies; ++i) {
        const bench::AnimPlacement p = bench::AnimCopyPlacement(i, options.copies);
        scene::IAnimatedMeshSceneNode* node =
            smgr->addAnimatedMeshSceneNode(mesh, nullptr, -1, core::vector3df(p.x, p.y, p.z));
        node->setAnimationSpeed(bench::kAnimFramesPerUpdate * 1000.0f / bench::kAnimUpdateMs);
        node->setFrameLoop(0, bench::kAnimFrames - 1);
        node->setCurrentFrame(p.start_frame);
        nodes.push_back(node);
    }
    const long long made = bench::HeapInUse() - before;
    for (int i = 0; i < 5; ++i) frame();  // every node drawn once
    const long long heap = bench::HeapInUse() - before;

    const double frame_us = bench::MedianMicros(options.frames, frame);
    scene::ISceneNode* root = smgr->getRootSceneNode();
    const double update_us = bench::MedianMicros(options.updates, [&] {
        step_time();
        root->OnAnimate(now);
    }, true);
    bench::PrintAnimResult("irrlicht", options, update_us, frame_us, made, heap);
    device->drop();
}

}  // namespace

int main(int argc, char** argv) {
    const bench::AnimOptions options = bench::ParseAnimOptions(argc, argv);
    return bench::RunProgram("anim_irrlicht", [&] { Run(options); });
}
