// N copies of the ninja through this engine's command set: the loaded model
// is hidden and stays still, like Irrlicht's shared mesh; every copy plays
// the whole animation from its own frame.
#include <GL/gl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/animation/anim_floor.h"
#include "bench/animation/anim_runs.h"
#include "bench/harness.h"
#include "engine/norrix.h"
#include "platform/keyboard.h"
#include "platform/window.h"

namespace {

void Run(const bench::AnimOptions& options) {
    bench::MediaDir media;
    const std::string model = media.Get(bench::kAnimModel);
    if (chdir(media.path().c_str()) != 0) throw std::runtime_error("cannot enter " + media.path());
    InitEngineModule();
    Graphics3D(640, 480, 0, 2, 60);
    TCamera* camera = CreateCamera(nullptr);
    PositionEntity(camera, 0, 0, bench::AnimCameraZ(options.copies), 0);
    CreateLight(1, nullptr);
    TMesh* ninja = LoadAnimMesh(model);
    if (!ninja || ninja->anim == 0) throw std::runtime_error("'" + model + "' has no bone animation");
    HideEntity(ninja);

    auto frame = [] {
        KeyIsHeld(27);
        UpdateWorld(1);
        RenderWorld();
        glFinish();
        PresentFrame(0);
    };
    const long long before = bench::HeapInUse();
    std::vector<TMesh*> copies;
    for (int i = 0; i < options.copies; ++i) {
        auto* copy = dynamic_cast<TMesh*>(CopyEntity(ninja, nullptr));
        if (!copy) throw std::runtime_error("a copy of the ninja is no mesh");
        const bench::AnimPlacement p = bench::AnimCopyPlacement(i, options.copies);
        PositionEntity(copy, p.x, p.y, p.z, 0);
        Animate(copy, 1, bench::kAnimFramesPerUpdate, 0, 0);
        copy->anim_time = p.start_frame;
        copies.push_back(copy);
    }
    const long long made = bench::HeapInUse() - before;
    for (int i = 0; i < 5; ++i) frame();  // every copy drawn once
    const long long heap = bench::HeapInUse() - before;

    const double frame_us = bench::MedianMicros(options.frames, frame);
    const double update_us = bench::MedianMicros(options.updates, [] { UpdateWorld(1); }, true);
    bench::PrintAnimResult("norrix", options, update_us, frame_us, made, heap);

    // The part of the update the playback's own angle rules fix, and the
    // bytes a copy must own, for the table's floor lines. A hundred runs give
    // a steady median; more would only crowd a profile of the update.
    const bench::AngleWork angles = bench::TimeAngleWork(copies, std::min(options.updates, 100));
    std::printf("norrix_floor copies %d angle_us %.1f conversions %d slerps %d "
                "owned_per_copy_kb %.1f\n",
                options.copies, angles.micros, angles.conversions, angles.slerps,
                copies.empty() ? 0.0 : static_cast<double>(bench::BytesEachCopyOwns(*copies.front())) / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    const bench::AnimOptions options = bench::ParseAnimOptions(argc, argv);
    return bench::RunProgram("anim_norrix", [&] { Run(options); });
}
