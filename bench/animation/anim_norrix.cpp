// N copies of the ninja through this engine's command set: the loaded model
// is hidden and stays still, like Irrlicht's shared mesh; every copy plays
// the whole animation from its own frame.
#include <GL/gl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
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

// What the copies ask the heap for while they are made, against what it
// then holds for them: the difference is the heap's own bookkeeping.
struct Requests {
    bool counting = false;
    long long bytes = 0;        // asked for and not yet given back
    long long allocations = 0;  // not yet given back
};
Requests requests;

}  // namespace

void* operator new(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    if (requests.counting) requests.bytes += static_cast<long long>(n), ++requests.allocations;
    return p;
}
void operator delete(void* p, size_t n) noexcept {
    if (p && requests.counting) requests.bytes -= static_cast<long long>(n), --requests.allocations;
    std::free(p);
}
// Arrays come back without their size: the block's usable size stands in.
void operator delete(void* p) noexcept {
    if (p && requests.counting)
        requests.bytes -= static_cast<long long>(malloc_usable_size(p)), --requests.allocations;
    std::free(p);
}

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
    std::vector<TMesh*> copies;
    copies.reserve(static_cast<size_t>(options.copies));
    const long long before = bench::HeapInUse();
    requests.counting = true;
    for (int i = 0; i < options.copies; ++i) {
        auto* copy = dynamic_cast<TMesh*>(CopyEntity(ninja, nullptr));
        if (!copy) throw std::runtime_error("a copy of the ninja is no mesh");
        const bench::AnimPlacement p = bench::AnimCopyPlacement(i, options.copies);
        PositionEntity(copy, p.x, p.y, p.z, 0);
        Animate(copy, 1, bench::kAnimFramesPerUpdate, 0, 0);
        copy->anim_time = p.start_frame;
        copies.push_back(copy);
    }
    requests.counting = false;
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
    const double n = static_cast<double>(options.copies);
    std::printf("norrix_floor copies %d angle_us %.1f conversions %d slerps %d "
                "owned_per_copy_kb %.1f requested_per_copy_kb %.1f allocations_per_copy %.1f\n",
                options.copies, angles.micros, angles.conversions, angles.slerps,
                copies.empty() ? 0.0 : static_cast<double>(bench::BytesEachCopyOwns(*copies.front())) / 1024.0,
                static_cast<double>(requests.bytes) / n / 1024.0, static_cast<double>(requests.allocations) / n);
}

}  // namespace

int main(int argc, char** argv) {
    const bench::AnimOptions options = bench::ParseAnimOptions(argc, argv);
    return bench::RunProgram("anim_norrix", [&] { Run(options); });
}
