// What both import benchmarks share: the models, the command line, the timing
// of first and repeated loads, and the result line.
//
// Command line: PROGRAM --model ROW [--again N] [--hold MIB]
// One model is loaded per process, so the first load is a program's first.
// Each later load first makes the loader forget the mesh (untimed), so every
// load parses the file again; textures already made stay shared, as they do
// for a program that loads a model again. Prints one line:
//   PROGRAM ROW first_ms F again_ms A loads N
// again_ms is the median of the N - 1 repeated loads. With --hold, the
// process first allocates and touches MIB MiB, as a bigger program holds
// memory, and the row is named ROW@MIBMiB.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bench/harness.h"

namespace bench {

struct ImportModel {
    const char* row;      // the table's row name
    const char* file;     // what is loaded
    const char* archive;  // mounted first, or null
    std::vector<const char*> media;  // files of Debian's media it needs
};
extern const std::vector<ImportModel> kImportModels;

struct ImportOptions {
    const ImportModel* model = nullptr;
    int again = 5;
    int hold_mib = 0;
};
// Exits with a usage message on a bad command line.
ImportOptions ParseImportOptions(int argc, char** argv);

// The path to load and the archive to mount (or ""), with the media unpacked.
struct ImportFiles {
    std::string file;
    std::string archive;
};
ImportFiles UnpackImportMedia(const ImportModel& model, MediaDir& media);

// Times load() once, then options.again more times, each after forget().
// load() throws when the model does not load.
void TimeImport(const char* program, const ImportOptions& options, const std::function<void()>& load,
                const std::function<void()>& forget);

}  // namespace bench
