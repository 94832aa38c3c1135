// What every benchmark program shares: the command line, the timed frame loop,
// the result line and the sample media.
//
// Command line: PROGRAM [--scene NAME]... [--frames N] [--warmup N]
// Without --scene every scene is run. Each scene prints one line:
//   PROGRAM SCENE median_us M worst_us W per_entity_us E covered C frames F
//     gl_calls G gl_calls_per_entity P
// per_entity_us is "-" for the demo; covered is the share of the window's
// pixels that the last frame drew, to check that the programs draw alike;
// gl_calls counts the OpenGL calls of that frame when the call counter
// (bench/gl_count) is preloaded, else "-".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bench/scenes.h"

namespace bench {

struct Options {
    std::vector<const SceneSetup*> scenes;
    int frames = -1;  // -1: each scene's own count
    int warmup = -1;
};
// Exits with a usage message on a bad command line.
Options ParseOptions(int argc, char** argv);

struct FrameStats {
    std::vector<double> frame_us;
    double Median() const;
    double Worst() const;
};

// Runs the warm-up frames, then the timed ones. Each frame is draw(), then
// glFinish(), then present(); the time of all three is one frame. After the
// timed frames one more frame is drawn and its coverage read back.
struct FrameRun {
    FrameStats stats;
    double covered = 0;
    long gl_calls = -1;  // -1: not counted
};
FrameRun RunFrames(const SceneSetup& setup, const Options& options,
                   const std::function<void()>& draw, const std::function<void()>& present);

void PrintResult(const char* program, const SceneSetup& setup, const FrameRun& run);

// The middle value (the mean of the two middle ones for an even count); 0 for
// none.
double Median(std::vector<double> values);

// glibc's bytes in use (small blocks and mapped ones).
long long HeapInUse();

// A temporary folder with the sample media unpacked (gzipped files are
// gunzipped) and the checker texture written; removed by the destructor.
class MediaDir {
public:
    MediaDir();
    ~MediaDir();
    MediaDir(const MediaDir&) = delete;
    MediaDir& operator=(const MediaDir&) = delete;

    // Copies a file of Debian's Irrlicht media into the folder, once.
    // Returns its path; throws when the media are not installed.
    std::string Get(const std::string& name);
    const std::string& path() const { return path_; }
    const std::string& checker() const { return checker_; }

private:
    std::string path_;
    std::string checker_;
};

// Runs body and returns the exit code: 0, or 1 with the exception's message
// written to the standard error stream after the program's name.
int RunProgram(const char* program, const std::function<void()>& body);

// Runs every chosen scene with run_scene, and returns the exit code. One scene
// runs in this process; several run one by one, each in a fresh process of
// this program, so that no scene inherits another's window or state. An
// exception is written to the standard error stream with the program's name
// and gives the exit code 1.
int RunScenes(const char* program, int argc, char** argv,
              const std::function<void(const SceneSetup&, const Options&)>& run_scene);

}  // namespace bench
