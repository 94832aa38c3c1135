/*
 * Picks a model from a fixed table, unpacks what it needs and times how long a loader takes to
 * read it. The loader comes in as two callbacks, load and forget, so the same timing serves
 * different importers. ParseImportOptions yields a pointer into the table, which UnpackImportMedia
 * and TimeImport then rely on being set.
 */
#include "bench/import/import_runs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <utility>

namespace bench {

// A row with an archive names a file inside it; a row without one names a loose file, listed again
// under media with its textures.
const std::vector<ImportModel> kImportModels = {
    {"level", "20kdm2.bsp", "map-20kdm2.pk3", {"map-20kdm2.pk3"}},
    {"sydney.md2", "sydney.md2", nullptr, {"sydney.md2"}},
    {"ninja.b3d", "ninja.b3d", nullptr, {"ninja.b3d", "nskinbl.jpg"}},
    {"earth.x", "earth.x", nullptr, {"earth.x", "earth.jpg"}},
    {"room.3ds", "room.3ds", nullptr, {"room.3ds"}},
};

namespace {

[[noreturn]] void Usage(const char* program) {
    std::fprintf(stderr, "usage: %s --model ROW [--again N] [--hold MIB]; rows:", program);
    for (const ImportModel& m : kImportModels) std::fprintf(stderr, " %s", m.row);
    std::fprintf(stderr, "\n");
    std::exit(2);
}

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

ImportOptions ParseImportOptions(int argc, char** argv) {
    ImportOptions options;
    for (int i = 1; i < argc; ++i) {
        const bool has_value = i + 1 < argc;
        if (std::strcmp(argv[i], "--model") == 0 && has_value) {
            const char* row = argv[++i];
            for (const ImportModel& m : kImportModels)
                if (std::strcmp(m.row, row) == 0) options.model = &m;
            if (!options.model) Usage(argv[0]);
        } else if (std::strcmp(argv[i], "--again") == 0 && has_value) {
            // atoi gives 0 for text that is no number, which the next check turns down.
            options.again = std::atoi(argv[++i]);
            if (options.again < 1) Usage(argv[0]);
        } else if (std::strcmp(argv[i], "--hold") == 0 && has_value) {
            options.hold_mib = std::atoi(argv[++i]);
            if (options.hold_mib < 0) Usage(argv[0]);
        } else {
            Usage(argv[0]);
        }
    }
    if (!options.model) Usage(argv[0]);
    return options;
}

ImportFiles UnpackImportMedia(const ImportModel& model, MediaDir& media) {
    ImportFiles files;
    // Unpacks the textures as well, so they lie beside the model when it is loaded. Asking for the
    // same name again below just returns its path.
    for (const char* name : model.media) media.Get(name);
    if (model.archive) {
        files.archive = media.Get(model.archive);
        files.file = model.file;  // found in the archive by its bare name
    } else {
        files.file = media.Get(model.file);
    }
    return files;
}

void TimeImport(const char* program, const ImportOptions& options, const std::function<void()>& load,
                const std::function<void()>& forget) {
    using Clock = std::chrono::steady_clock;
    // Memory a bigger program would hold, touched so that it is resident.
    std::vector<char> held(static_cast<size_t>(options.hold_mib) << 20);
    // One write per 4096 bytes: a hold of 64 gives 64 << 20 = 67108864 bytes and 16384 writes.
    for (size_t at = 0; at < held.size(); at += 4096) held[at] = 1;
    Clock::time_point start = Clock::now();
    load();
    const double first = Milliseconds(Clock::now() - start);
    std::vector<double> again;
    for (int i = 0; i < options.again; ++i) {
        // Forgetting comes before the clock is restarted, so its cost stays out of the result.
        forget();
        start = Clock::now();
        load();
        again.push_back(Milliseconds(Clock::now() - start));
    }
    // Taken before the vector is moved from. Five repeats give n = 5 and are printed as 6 loads,
    // counting the first.
    const size_t n = again.size();
    const double median = Median(std::move(again));
    // The row sydney.md2 with a hold of 512 becomes sydney.md2@512MiB.
    const std::string row = options.model->row + (options.hold_mib ? "@" + std::to_string(options.hold_mib) + "MiB" : "");
    std::printf("%s %s first_ms %.3f again_ms %.3f loads %zu\n", program, row.c_str(), first, median, n + 1);
}

}  // namespace bench
