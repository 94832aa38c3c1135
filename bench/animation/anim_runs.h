// What both animation programs share: the command line, the layout of the
// copies, the heap reading and the result line.
//
//   PROGRAM --copies N [--frames F] [--updates U]
//
// prints one line:
//   PROGRAM copies N update_us U frame_us F made_per_copy_kb M heap_per_copy_kb H
// update_us is the median time of one animation step of every copy (the
// engine's UpdateWorld, Irrlicht's OnAnimate from the root, where it skins),
// in time the thread ran (the step runs on it alone),
// frame_us the median of a whole frame (step, draw, glFinish, present),
// made_per_copy_kb the heap the N copies added as they were made and
// heap_per_copy_kb what they hold once they have been drawn (buffers and
// the driver's share included), each divided by N.
#pragma once

#include <functional>

namespace bench {

struct AnimOptions {
    int copies = 1;
    int frames = 60;
    int updates = 100;
};
AnimOptions ParseAnimOptions(int argc, char** argv);

// The model (its skins are not among the media: both draw it untextured).
constexpr const char* kAnimModel = "ninja.b3d";
constexpr int kAnimFrames = 300;            // the ninja's frames
constexpr float kAnimFramesPerUpdate = 0.5f;  // 30 frames per second at 60 updates
constexpr float kAnimUpdateMs = 1000.0f / 60.0f;

// Copy i of n: its place (all in view of a camera at kAnimCamera looking
// along +z) and the frame it starts at (every copy a different one).
struct AnimPlacement {
    float x, y, z;
    float start_frame;
};
AnimPlacement AnimCopyPlacement(int i, int n);
// The camera's distance back along -z that keeps n copies in view.
float AnimCameraZ(int n);

// Median time in microseconds of `runs` calls of step: wall-clock time, or
// with on_cpu the time this thread ran, which other programs on a busy
// machine do not lengthen (for steps that run on this thread alone).
double MedianMicros(int runs, const std::function<void()>& step, bool on_cpu = false);

void PrintAnimResult(const char* program, const AnimOptions& options, double update_us,
                     double frame_us, long long made_bytes, long long heap_bytes);

}  // namespace bench
