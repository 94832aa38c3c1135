// render_many: the frame cost of RenderWorld over many visible cubes, in a
// 64 x 64 window so that rasterising does not dominate. For N = 1,000, 5,000
// and 20,000 cubes, once all opaque and once with every other cube blended
// (the blended ones ordered far to near), 200 frames each after one warm-up
// frame; prints microseconds per frame and per cube.
//
//   render_many            all six runs
//   render_many N blended  one run (blended 0 or 1)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "engine/norrix.h"
#include "platform/gl.h"

namespace {

constexpr int kFrames = 200;

void Run(int count, bool blended) {
    TCamera* cam = CreateCamera();
    CameraRange(cam, 1, 1000);
    CreateLight(1);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    TMesh* cube = CreateCube();
    for (int i = 0; i < count; ++i) {
        TMesh* m = i == 0 ? cube : static_cast<TMesh*>(CopyEntity(cube));
        // Inside the view: |x|, |y| below the depth.
        const float z = 20 + 380 * (0.5f + 0.5f * unit(rng));
        PositionEntity(m, unit(rng) * z * 0.8f, unit(rng) * z * 0.8f, z);
        if (blended && i % 2 == 1) EntityAlpha(m, 0.5f);
    }
    RenderWorld();
    glFinish();

    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
        TurnEntity(cam, 0, 0.01f, 0);
        RenderWorld();
    }
    glFinish();
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
        kFrames;
    std::printf("render_many cubes %6d blended %d: %10.1f us/frame %8.3f us/cube\n", count,
                blended ? 1 : 0, us, us / count);
    std::fflush(stdout);
    ClearWorld(1, 1, 0);
}

}  // namespace

int main(int argc, char** argv) {
    InitEngineModule();
    Graphics3D(64, 64, 0, 2, 60);
    if (argc == 3) {
        Run(std::atoi(argv[1]), std::atoi(argv[2]) != 0);
        return 0;
    }
    for (int blended = 0; blended < 2; ++blended)
        for (int count : {1000, 5000, 20000}) Run(count, blended != 0);
    return 0;
}
