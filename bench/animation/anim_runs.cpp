/*
 * Gives the benchmark programs the same options, layout, timing and result line, so that their
 * figures can be compared. The copies stand in a grid whose shape follows from Columns;
 * AnimCopyPlacement and AnimCameraZ both derive it from there, so the camera distance fits the
 * layout only when both are given the same n.
 */
#include "bench/animation/anim_runs.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "bench/harness.h"

namespace bench {

namespace {

[[noreturn]] void Usage(const char* program) {
    std::fprintf(stderr, "usage: %s --copies N [--frames F] [--updates U]\n", program);
    std::exit(2);
}

// The ninja stands about 10 units tall and 5 wide.
constexpr float kSpacingX = 7.0f;
constexpr float kSpacingY = 11.0f;

// About twice as many columns as rows: 50 copies give sqrt(100) = 10 columns and so 5 rows.
int Columns(int n) { return std::max(1, static_cast<int>(std::ceil(std::sqrt(n * 2.0)))); }

}  // namespace

AnimOptions ParseAnimOptions(int argc, char** argv) {
    AnimOptions o;
    for (int i = 1; i < argc; ++i) {
        auto value = [&] {
            if (i + 1 >= argc) Usage(argv[0]);
            // Moves i onto the value, so the loop's own step then reaches the next option. Text
            // that is no number becomes 0, which the range test after the loop turns away.
            return std::atoi(argv[++i]);
        };
        if (!std::strcmp(argv[i], "--copies")) o.copies = value();
        else if (!std::strcmp(argv[i], "--frames")) o.frames = value();
        else if (!std::strcmp(argv[i], "--updates")) o.updates = value();
        else Usage(argv[0]);
    }
    if (o.copies < 1 || o.frames < 1 || o.updates < 1) Usage(argv[0]);
    return o;
}

AnimPlacement AnimCopyPlacement(int i, int n) {
    const int cols = Columns(n);
    const int rows = (n + cols - 1) / cols;
    const int col = i % cols, row = i / cols;
    AnimPlacement p;
    // Copy 5 of 8 is in column 1 of 4 and row 1 of 2, counted from 0: x = (1 - 1.5) * 7 = -3.5 and
    // y = (0.5 - 1) * 11 - 5 = -10.5.
    p.x = (static_cast<float>(col) - static_cast<float>(cols - 1) / 2) * kSpacingX;
    p.y = (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * kSpacingY - 5.0f;
    p.z = 0;
    p.start_frame = static_cast<float>((i * 37) % (kAnimFrames - 1));
    return p;
}

float AnimCameraZ(int n) {
    const int cols = Columns(n);
    const int rows = (n + cols - 1) / cols;
    // 90 degrees across the width of a 4:3 view: half the width at distance d is d.
    const float half_w = static_cast<float>(cols) * kSpacingX / 2 + 4;
    const float half_h = static_cast<float>(rows) * kSpacingY / 2 + 4;
    // The height is turned into a width by 4 / 3: 8 copies give 18 across and 15 * 4 / 3 = 20, so
    // z is -20.
    return -std::max({half_w, half_h * 4 / 3, 12.0f});
}

double MedianMicros(int runs, const std::function<void()>& step, bool on_cpu) {
    const auto now_us = [on_cpu] {
        if (!on_cpu)
            return std::chrono::duration<double, std::micro>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        // This thread's CPU time leaves out time spent waiting, which the steady clock includes.
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
    };
    std::vector<double> us;
    // Reserved up front so that the list does not have to grow between runs.
    us.reserve(static_cast<size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        const double t0 = now_us();
        step();
        us.push_back(now_us() - t0);
    }
    return Median(std::move(us));
}

void PrintAnimResult(const char* program, const AnimOptions& options, double update_us,
                     double frame_us, long long made_bytes, long long heap_bytes) {
    const auto per_copy_kb = [&](long long bytes) {
        return static_cast<double>(bytes) / 1024.0 / options.copies;
    };
    std::printf("%s copies %d update_us %.1f frame_us %.1f made_per_copy_kb %.1f "
                "heap_per_copy_kb %.1f\n",
                program, options.copies, update_us, frame_us, per_copy_kb(made_bytes),
                per_copy_kb(heap_bytes));
    std::fflush(stdout);
}

}  // namespace bench
