// Frame time of the demonstration scene: the level and the models loaded as
// the program loads them (every model uncached, so each frame change rebuilds
// its surfaces from Irrlicht), the camera still, frames presented without
// pacing.
//
//   demo_frame [FRAMES]    (default 600, after 60 frames of warm-up)
//
// Prints the mean and the worst frame time in milliseconds, and the same for
// its two parts: RenderWorld (with glFinish, so the drawing is in it) and
// IrrlichtMeshLoader::UpdateWorld.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/demo.h"
#include "app/importer_module.h"
#include "app/irrlicht_mesh_loader.h"
#include "engine/commands/render_commands.h"
#include "platform/error.h"
#include "platform/gl.h"
#include "platform/window.h"
#include "tests/sample_media.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Series {
    std::vector<double> ms;
    double Mean() const {
        double sum = 0;
        for (double v : ms) sum += v;
        return ms.empty() ? 0 : sum / ms.size();
    }
    double Worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
    const int warmup = 60;
    SampleMedia media({"map-20kdm2.pk3", "sydney.md2", "sydney.bmp", "faerie.md2", "faerie2.bmp"});
    if (!media.ok()) {
        std::fprintf(stderr, "demo_frame: the sample media of libirrlicht-doc are missing\n");
        return 1;
    }
    std::filesystem::current_path(media.dir());
    return RunGuarded([&] {
        InitImporterModule();
        TCamera* camera = DemoSetUp();
        (void)camera;
        Series render, update, total;
        for (int i = 0; i < warmup + frames; ++i) {
            const Clock::time_point start = Clock::now();
            RenderWorld();
            glFinish();
            const Clock::time_point drawn = Clock::now();
            IrrlichtMeshLoader::UpdateWorld();
            const Clock::time_point updated = Clock::now();
            PresentFrame(0);
            const Clock::time_point end = Clock::now();
            if (i < warmup) continue;
            render.ms.push_back(Ms(drawn - start));
            update.ms.push_back(Ms(updated - drawn));
            total.ms.push_back(Ms(end - start));
        }
        std::printf("demo_frame frames %d\n", frames);
        std::printf("  frame   mean %7.3f ms  worst %7.3f ms\n", total.Mean(), total.Worst());
        std::printf("  render  mean %7.3f ms  worst %7.3f ms\n", render.Mean(), render.Worst());
        std::printf("  update  mean %7.3f ms  worst %7.3f ms\n", update.Mean(), update.Worst());
        std::printf("  60 Hz budget 16.667 ms: %s\n", total.Worst() <= 16.667 ? "held" : "worst frame over");
        return 0;
    });
}
