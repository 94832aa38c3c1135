// Seeded sets of damaged copies of Irrlicht's sample models, taken through
// the importer (tests/damaged_model_run.h), and how many of them took the
// process down: a crash, an uncaught exception, or no progress for 20 s.
//
//   damaged_models [COPIES [FIRST_SEED]]     (default 300 copies from seed 1)
//
// Each model's copies run in one worker process (this program again, started
// with --worker) that reports every copy it has finished; when a worker
// dies, the copy it was on counts as one that took the process down and a new
// worker goes on with the next. Needs a display (run under xvfb-run).
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/importer_module.h"
#include "engine/commands/camera_commands.h"
#include "engine/commands/global_commands.h"
#include "platform/error.h"
#include "tests/damaged_model_run.h"
#include "tests/sample_media.h"

namespace {

constexpr const char* kModels[] = {"ninja.b3d", "room.3ds", "earth.x", "sydney.md2", "faerie.md2", "gun.md2"};
constexpr int kStallSeconds = 20;

int Worker(const std::string& dir, const std::string& model, uint32_t first, uint32_t last) {
    std::filesystem::current_path(dir);
    InitImporterModule();
    Graphics3D(640, 480, 16, 2, 60);
    CreateCamera(nullptr);
    std::ifstream in(model, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string original = bytes.str();
    std::string refusal;
    SetDebugLogHook([&refusal](const std::string& line) {
        const std::string marker = "': ";
        if (line.starts_with("IrrlichtMeshLoader: cannot load '") && line.find(marker) != std::string::npos)
            refusal = line.substr(line.find(marker) + marker.size());
    });
    const std::string extension = std::filesystem::path(model).extension().string();
    for (uint32_t seed = first; seed <= last; ++seed) {
        // A name of its own: Irrlicht's mesh cache must not hand out an
        // earlier copy.
        const std::string file = "damaged-" + std::to_string(seed) + extension;
        refusal.clear();
        const bool loaded = damage::UseDamagedCopy(original, file, seed);
        std::filesystem::remove(file);
        std::printf("copy %u %s %s\n", seed, loaded ? "loaded" : "refused", refusal.c_str());
        std::fflush(stdout);
    }
    return 0;
}

struct Tally {
    int loaded = 0, refused = 0, down = 0;
    std::vector<uint32_t> down_seeds;
    std::map<std::string, int> reasons;  // refusals by the reason's first words
};

// "the reader crashed (signal 11)" -> "the reader crashed"; "Irrlicht: ..." -> "Irrlicht".
std::string ReasonKind(const std::string& reason) {
    const size_t end = reason.find_first_of("(:");
    std::string kind = reason.substr(0, end);
    while (!kind.empty() && kind.back() == ' ') kind.pop_back();
    return kind;
}

// Runs a worker from `first` to `last`; returns the last seed it finished
// (first - 1 when none) and whether it ended by itself.
uint32_t RunWorker(const char* self, const std::string& dir, const std::string& model, uint32_t first,
                   uint32_t last, Tally& tally) {
    int out[2];
    if (pipe(out) != 0) return last;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        execl(self, self, "--worker", dir.c_str(), model.c_str(), std::to_string(first).c_str(),
              std::to_string(last).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    uint32_t done = first - 1;
    std::string pending;
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, kStallSeconds * 1000) <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        char chunk[4096];
        const ssize_t got = read(out[0], chunk, sizeof chunk);
        if (got <= 0) break;
        pending.append(chunk, static_cast<size_t>(got));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            unsigned seed = 0;
            char verdict[16] = {};
            int reason_at = 0;
            // Irrlicht's own lines share the stream.
            if (std::sscanf(pending.c_str(), "copy %u %15s %n", &seed, verdict, &reason_at) != 2) continue;
            done = seed;
            if (std::string(verdict) == "loaded") {
                ++tally.loaded;
            } else {
                ++tally.refused;
                ++tally.reasons[ReasonKind(pending.substr(static_cast<size_t>(reason_at), pending.find('\n') - reason_at))];
            }
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return done;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::string(argv[1]) == "--worker")
        return Worker(argv[2], argv[3], static_cast<uint32_t>(std::atol(argv[4])), static_cast<uint32_t>(std::atol(argv[5])));
    const uint32_t copies = argc > 1 ? static_cast<uint32_t>(std::atol(argv[1])) : 300;
    const uint32_t first = argc > 2 ? static_cast<uint32_t>(std::atol(argv[2])) : 1;
    SampleMedia media{{"ninja.b3d", "room.3ds", "earth.x", "sydney.md2", "faerie.md2", "gun.md2"}};
    if (!media.ok()) {
        std::fprintf(stderr, "damaged_models: the sample media are missing\n");
        return 1;
    }
    int total_down = 0, total = 0;
    for (const char* model : kModels) {
        const auto start = std::chrono::steady_clock::now();
        Tally tally;
        const uint32_t last = first + copies - 1;
        for (uint32_t next = first; next <= last;) {
            const uint32_t done = RunWorker(argv[0], media.dir(), model, next, last, tally);
            if (done == last) break;
            // The worker went down on the copy after the last it finished.
            ++tally.down;
            tally.down_seeds.push_back(done + 1);
            next = done + 2;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%-11s seeds %u-%u: %d took the process down, %d refused, %d loaded (%.1f s)", model, first,
                    last, tally.down, tally.refused, tally.loaded, seconds);
        for (uint32_t seed : tally.down_seeds) std::printf(" %u", seed);
        std::printf("\n");
        for (const auto& [kind, count] : tally.reasons) std::printf("    refused, %s: %d\n", kind.c_str(), count);
        std::fflush(stdout);
        total_down += tally.down;
        total += static_cast<int>(copies);
    }
    std::printf("damaged_models: %d of %d took the process down\n", total_down, total);
    return total_down == 0 ? 0 : 1;
}
