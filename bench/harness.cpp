/*
 * Turns a command line into timed runs and one result line per scene. RunScenes parses the
 * options, then either calls the program's scene function directly or starts the same program
 * again for each scene. The scene function is expected to pass its draw and present steps to
 * RunFrames and the outcome to PrintResult. MediaDir supplies the sample files from a temporary
 * folder that lives as long as the object.
 */
#include "bench/harness.h"

#include <GL/gl.h>
#include <malloc.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

static const char* kMediaSource = "/usr/share/doc/libirrlicht-dev/media";

[[noreturn]] static void Usage(const char* program, const std::string& why) {
    std::fprintf(stderr, "%s: %s\nusage: %s [--scene NAME]... [--frames N] [--warmup N]\nscenes:",
                 program, why.c_str(), program);
    for (const SceneSetup& s : AllScenes()) std::fprintf(stderr, " %s", s.name.c_str());
    std::fprintf(stderr, "\n");
    std::exit(2);
}

// Text after the digits is refused, so "12x" fails at the x. A number too big for long is clamped
// by strtol and then fails the limit of 1000000.
static int ParseCount(const char* program, const char* text) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!end || *end || v < 0 || v > 1000000) Usage(program, std::string("bad count '") + text + "'");
    return static_cast<int>(v);
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Each option takes a value, so a last word without one is refused before its name is
        // looked at.
        if (i + 1 >= argc) Usage(argv[0], "missing value after '" + a + "'");
        const char* value = argv[++i];
        if (a == "--scene") {
            const SceneSetup* s = FindScene(value);
            if (!s) Usage(argv[0], std::string("no scene '") + value + "'");
            o.scenes.push_back(s);
        } else if (a == "--frames") {
            o.frames = ParseCount(argv[0], value);
        } else if (a == "--warmup") {
            o.warmup = ParseCount(argv[0], value);
        } else {
            Usage(argv[0], "unknown option '" + a + "'");
        }
    }
    // Options holds the addresses of these elements, so the scene list must outlive it.
    if (o.scenes.empty())
        for (const SceneSetup& s : AllScenes()) o.scenes.push_back(&s);
    return o;
}

// Takes a copy, so sorting leaves the caller's frames in the order they ran. For 5, 1, 3 the
// sorted index 3 / 2 = 1 gives 3; for 4, 1, 3, 2 it is 0.5 * (2 + 3) = 2.5.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

long long HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long long>(m.uordblks + m.hblkhd);
}

double FrameStats::Median() const { return bench::Median(frame_us); }

double FrameStats::Worst() const {
    return frame_us.empty() ? 0 : *std::max_element(frame_us.begin(), frame_us.end());
}

// Must run before the buffers are swapped, since the back buffer's content is undefined
// afterwards. A pixel counts as drawn when a colour channel is above 8: (9, 0, 0) counts, (8, 8,
// 8) does not. The frame therefore has to be cleared to black or nearly so.
static double CoveredFraction(int width, int height) {
    std::vector<unsigned char> px(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    size_t drawn = 0;
    for (size_t i = 0; i < px.size(); i += 4)
        if (px[i] > 8 || px[i + 1] > 8 || px[i + 2] > 8) ++drawn;
    return static_cast<double>(drawn) / (static_cast<double>(width) * height);
}

FrameRun RunFrames(const SceneSetup& setup, const Options& options,
                   const std::function<void()>& draw, const std::function<void()>& present) {
    using Clock = std::chrono::steady_clock;
    int warmup = options.warmup >= 0 ? options.warmup : setup.warmup_frames;
    int frames = options.frames >= 0 ? options.frames : setup.frames;
    FrameRun run;
    run.stats.frame_us.reserve(frames);
    for (int i = 0; i < warmup + frames; ++i) {
        Clock::time_point t0 = Clock::now();
        draw();
        // GL calls may return with work still queued; waiting here puts the rendering itself
        // inside the measured time.
        glFinish();
        present();
        Clock::time_point t1 = Clock::now();
        if (i >= warmup)
            run.stats.frame_us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    // The GL calls of one frame, when the call counter is preloaded.
    using Count = unsigned long (*)();
    // The lookup gives null unless a library loaded into the process exports the symbol, and
    // gl_calls then stays -1.
    const auto count = reinterpret_cast<Count>(dlsym(RTLD_DEFAULT, "norrix_gl_call_count"));
    const unsigned long before = count ? count() : 0;
    // This extra frame is untimed, so reading pixels back cannot disturb the figures. The counter
    // is read straight after draw(), which keeps glFinish and the readback out of the count.
    draw();
    if (count) run.gl_calls = static_cast<long>(count() - before);
    glFinish();
    run.covered = CoveredFraction(setup.width, setup.height);
    present();
    return run;
}

void PrintResult(const char* program, const SceneSetup& setup, const FrameRun& run) {
    double median = run.stats.Median();
    // The dashes stand in for figures that do not apply, so each line has the same columns. A
    // median of 500 us over 1000 entities prints as 0.5000.
    char per_entity[32] = "-", calls[32] = "-", calls_per_entity[32] = "-";
    const bool cubes = setup.kind != SceneKind::Demo;
    if (cubes) std::snprintf(per_entity, sizeof per_entity, "%.4f", median / setup.entities);
    if (run.gl_calls >= 0) {
        std::snprintf(calls, sizeof calls, "%ld", run.gl_calls);
        if (cubes)
            std::snprintf(calls_per_entity, sizeof calls_per_entity, "%.3f",
                          static_cast<double>(run.gl_calls) / setup.entities);
    }
    std::printf("%s %s median_us %.1f worst_us %.1f per_entity_us %s covered %.3f frames %zu "
                "gl_calls %s gl_calls_per_entity %s\n",
                program, setup.name.c_str(), median, run.stats.Worst(), per_entity, run.covered,
                run.stats.frame_us.size(), calls, calls_per_entity);
    std::fflush(stdout);
}

MediaDir::MediaDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "norrix-bench-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated buffer.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = buf.data();
    checker_ = WriteCheckerBMP(path_);
}

MediaDir::~MediaDir() {
    // With an error code remove_all reports a failed deletion there and does not throw it out of
    // the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string MediaDir::Get(const std::string& name) {
    namespace fs = std::filesystem;
    std::string out = path_ + "/" + name;
    if (fs::exists(out)) return out;
    std::string plain = std::string(kMediaSource) + "/" + name;
    if (fs::exists(plain)) {
        fs::copy_file(plain, out);
        return out;
    }
    std::string packed = plain + ".gz";
    gzFile in = gzopen(packed.c_str(), "rb");
    if (!in)
        throw std::runtime_error("media file '" + name + "' not found in " + kMediaSource +
                                 " (package libirrlicht-doc)");
    std::FILE* f = std::fopen(out.c_str(), "wb");
    if (!f) {
        gzclose(in);
        throw std::runtime_error("cannot write '" + out + "'");
    }
    char chunk[65536];
    int n;
    bool ok = true;
    // gzread returns 0 at the end of the data and a negative number on an error, so n tells the
    // two apart after the loop. A failed write leaves ok false for good.
    while ((n = gzread(in, chunk, sizeof chunk)) > 0)
        ok = ok && std::fwrite(chunk, 1, n, f) == static_cast<size_t>(n);
    ok = ok && n == 0;
    gzclose(in);
    // fclose stands first so that it runs even when ok is already false. It can fail itself, as
    // the last buffered bytes are written here.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) throw std::runtime_error("cannot unpack '" + packed + "'");
    return out;
}

int RunProgram(const char* program, const std::function<void()>& body) {
    try {
        body();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        return 1;
    }
}

int RunScenes(const char* program, int argc, char** argv,
              const std::function<void(const SceneSetup&, const Options&)>& run_scene) {
    Options options = ParseOptions(argc, argv);
    if (options.scenes.size() == 1)
        return RunProgram(program, [&] { run_scene(*options.scenes[0], options); });
    int status = 0;
    for (const SceneSetup* setup : options.scenes) {
        // The child is given exactly one scene, so it takes the branch above and starts no further
        // processes. Counts are passed on only when they were set; otherwise the child uses the
        // scene's own.
        std::vector<std::string> args = {argv[0], "--scene", setup->name};
        if (options.frames >= 0) args.insert(args.end(), {"--frames", std::to_string(options.frames)});
        if (options.warmup >= 0) args.insert(args.end(), {"--warmup", std::to_string(options.warmup)});
        std::vector<char*> cargs;
        // These pointers lead into the strings of args, which must not change until execv has run.
        for (std::string& a : args) cargs.push_back(a.data());
        cargs.push_back(nullptr);
        // Text still buffered goes out before the child writes to the same stream, which keeps the
        // lines in order.
        std::fflush(stdout);
        pid_t pid = fork();
        if (pid < 0) throw std::runtime_error("fork failed");
        if (pid == 0) {
            // Names the running executable itself, whatever argv[0] says or the current folder is.
            execv("/proc/self/exe", cargs.data());
            std::perror("execv");
            // _exit skips the exit handlers and stream buffers copied from the parent.
            _exit(127);
        }
        int child = 0;
        // A child ended by a signal counts as failed too. The loop carries on: if the second of
        // three scenes fails, the third still runs and the result is 1.
        if (waitpid(pid, &child, 0) < 0 || !WIFEXITED(child) || WEXITSTATUS(child) != 0) status = 1;
    }
    return status;
}

}  // namespace bench
