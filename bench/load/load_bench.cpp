// The engine's model readers beside Irrlicht's (getMesh on a null-driver
// device) on Irrlicht's sample models. Per model, one line:
//   model   bytes  norrix_ms  irrl_ms  n/irrl  norrix_MB/s  irrl_MB/s
//           norrix_heap  irrl_heap  arrays  heap/arrays
// Times are medians over alternating runs; a heap figure is what the loaded
// model still holds once the read is over (glibc's in-use bytes after the
// load less those before), `arrays` what the engine model's vertex and
// triangle arrays need for their counts and its bones' keys hold: the floor
// of its heap.
//
// Every fresh heap page costs the kernel a fault (a few microseconds on
// these machines), and freeing a loaded model gives its pages back, so each
// load starts on fresh pages: that is the first table ("cold"). With
// --warm the allocator keeps freed memory (trim and mmap thresholds raised
// before anything is allocated), so both readers reuse pages and the figures
// show the readers' own work; those rows are named "<model>@warm".
//
//   load_bench [--runs N] [--warm]
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/irrlicht_headers.h"
#include "bench/harness.h"
#include "engine/animation/bone_animation.h"
#include "engine/loaders/md2_loader.h"
#include "engine/mesh/mesh.h"
#include "engine/module.h"
#include "engine/scene/bone.h"
#include "tests/sample_media.h"

namespace {

long long ArrayBytes(const TSurface& s) {
    const long long v = std::max(s.no_verts, 0), t = std::max(s.no_tris, 0);
    long long bytes = t * 3 * 2;
    // Each array counts as far as the count needs it and the array holds it
    // (the skinned copies hold positions and bone data only).
    bytes += 4 * std::min<long long>(3 * v, static_cast<long long>(s.vert_coords.size()));
    bytes += 4 * std::min<long long>(3 * v, static_cast<long long>(s.vert_norm.size()));
    bytes += 4 * std::min<long long>(4 * v, static_cast<long long>(s.vert_col.size()));
    bytes += 4 * std::min<long long>(2 * v, static_cast<long long>(s.vert_tex_coords0.size()));
    bytes += 4 * std::min<long long>(2 * v, static_cast<long long>(s.vert_tex_coords1.size()));
    for (const auto* a : {&s.vert_bone1_no, &s.vert_bone2_no, &s.vert_bone3_no, &s.vert_bone4_no})
        bytes += 4 * static_cast<long long>(a->size());
    for (const auto* a : {&s.vert_weight1, &s.vert_weight2, &s.vert_weight3, &s.vert_weight4})
        bytes += 4 * static_cast<long long>(a->size());
    return bytes;
}

long long ArrayBytes(const TEntity* e) {
    long long bytes = 0;
    if (auto* m = dynamic_cast<const TMesh*>(e)) {
        for (const TSurface* s : *m->surf_list) bytes += ArrayBytes(*s);
        for (const TSurface* s : m->anim_surf_list) bytes += ArrayBytes(*s);
        for (const TSurface* s : m->md2_surfaces) bytes += ArrayBytes(*s);
    }
    if (auto* b = dynamic_cast<const TBone*>(e); b && b->keys) {
        const TAnimationKeys& k = *b->keys;
        bytes += 4 * static_cast<long long>(k.flags.size());
        for (const auto* a : {&k.px, &k.py, &k.pz, &k.sx, &k.sy, &k.sz, &k.qw, &k.qx, &k.qy, &k.qz})
            bytes += 4 * static_cast<long long>(a->size());
    }
    for (const TEntity* child : e->child_list) bytes += ArrayBytes(child);
    return bytes;
}

// The MD2 reader writes a console line per triangle; the figures go to the
// real standard output, the reader's lines to /dev/null.
class QuietStdout {
public:
    QuietStdout() : saved_(dup(1)) {}
    ~QuietStdout() { close(saved_); }
    void Mute() {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    void Restore() {
        std::fflush(stdout);
        dup2(saved_, 1);
    }

private:
    int saved_;
};

struct Model {
    const char* file;
    std::function<TMesh*(const std::string&)> load;
};

}  // namespace

int main(int argc, char** argv) {
    int runs = 41;
    bool warm = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--warm") == 0) warm = true;
    }
    if (warm) {
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
    }

    SampleMedia media({"sydney.md2", "faerie.md2", "ninja.b3d"});
    if (!media.ok()) {
        std::fprintf(stderr, "load_bench: Irrlicht's sample media are missing (%s)\n", SampleMedia::kSource);
        return 1;
    }
    InitEngineModule();
    irr::SIrrlichtCreationParameters params;
    params.DriverType = irr::video::EDT_NULL;
    params.LoggingLevel = irr::ELL_NONE;
    irr::IrrlichtDevice* device = irr::createDeviceEx(params);
    if (!device) {
        std::fprintf(stderr, "load_bench: no Irrlicht null device\n");
        return 1;
    }
    irr::scene::ISceneManager* smgr = device->getSceneManager();

    const Model models[] = {
        {"sydney.md2", [](const std::string& p) { return TMesh::LoadMD2(p); }},
        {"faerie.md2", [](const std::string& p) { return TMesh::LoadMD2(p); }},
        {"ninja.b3d", [](const std::string& p) { return TMesh::LoadAnimMesh(p); }},
    };
    QuietStdout out;
    using Clock = std::chrono::steady_clock;
    std::printf("%-16s %9s %9s %9s %7s %11s %10s %11s %10s %10s %11s\n", "model", "bytes", "norrix_ms",
                "irrl_ms", "n/irrl", "norrix_MB/s", "irrl_MB/s", "norrix_heap", "irrl_heap", "arrays",
                "heap/arrays");
    for (const Model& m : models) {
        const std::string path = media.Path(m.file);
        FILE* f = std::fopen(path.c_str(), "rb");
        std::fseek(f, 0, SEEK_END);
        const long bytes = std::ftell(f);
        std::fclose(f);

        std::vector<double> norrix, irrl;
        long long norrix_heap = 0, irrl_heap = 0, arrays = 0;
        for (int r = 0; r < runs; ++r) {
            // Alternate which reader goes first, so neither always finds warm caches.
            for (int side = 0; side < 2; ++side) {
                if ((side + r) % 2 == 0) {
                    out.Mute();
                    const long long before = bench::HeapInUse();
                    const auto t0 = Clock::now();
                    TMesh* mesh = m.load(path);
                    const auto t1 = Clock::now();
                    const long long held = bench::HeapInUse() - before;
                    out.Restore();
                    norrix.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                    norrix_heap = held;
                    arrays = ArrayBytes(mesh);
                    TEntity::FreeEntities(*TEntity::entity_list);
                } else {
                    const long long before = bench::HeapInUse();
                    const auto t0 = Clock::now();
                    irr::scene::IAnimatedMesh* mesh = smgr->getMesh(path.c_str());
                    const auto t1 = Clock::now();
                    if (!mesh) {
                        std::fprintf(stderr, "load_bench: Irrlicht cannot read %s\n", m.file);
                        return 1;
                    }
                    mesh->grab();
                    smgr->getMeshCache()->removeMesh(mesh);
                    irrl_heap = bench::HeapInUse() - before;
                    mesh->drop();
                    irrl.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                }
            }
        }
        const double n_ms = bench::Median(norrix), i_ms = bench::Median(irrl);
        const double mb = static_cast<double>(bytes) / 1e6;
        const std::string row = std::string(m.file) + (warm ? "@warm" : "");
        std::printf("%-16s %9ld %9.3f %9.3f %7.2f %11.1f %10.1f %11lld %10lld %10lld %11.3f\n", row.c_str(), bytes,
                    n_ms, i_ms, n_ms / i_ms, mb / (n_ms / 1e3), mb / (i_ms / 1e3), norrix_heap, irrl_heap,
                    arrays, arrays ? static_cast<double>(norrix_heap) / static_cast<double>(arrays) : 0.0);
    }
    device->drop();
    return 0;
}
