// Model files Irrlicht cannot read: each is refused with one log line, nothing
// of it reaches the engine's lists, and the process goes on to load and draw
// a good model. The damaged files are Irrlicht's sample models with a byte or
// two changed (or cut short), found by a mutation run: each crashes or hangs
// Irrlicht's own reader for its format.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/importer_module.h"
#include "app/irrlicht_mesh.h"
#include "app/irrlicht_mesh_frame_list.h"
#include "app/irrlicht_mesh_loader.h"
#include "app/irrlicht_read_stack.h"
#include "app/irrlicht_trial_read.h"
#include "engine/commands/camera_commands.h"
#include "engine/commands/entity_commands.h"
#include "engine/commands/render_commands.h"
#include "engine/material/texture.h"
#include "platform/error.h"
#include "tests/allocation_counter.h"
#include "tests/gl/gl_fixture.h"
#include "tests/irrlicht_fixtures.h"
#include "tests/sample_media.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A time limit no crashing reader reaches, and the one the cases of a reader
// that hangs are given.
constexpr int kUnreachableSeconds = 600;
constexpr int kHangSeconds = 1;

class Containment : public GLTest {
protected:
    void SetUp() override {
        InitImporterModule();
        GLTest::SetUp();
        ASSERT_TRUE(media_.ok());
        previous_cwd_ = fs::current_path();
        fs::current_path(media_.dir());
        previous_hook_ = SetDebugLogHook([this](const std::string& line) { log_.push_back(line); });
        // A crash must be seen as a crash however slow the machine is; only
        // the cases of a reader that hangs shorten the limit (kHangSeconds).
        IrrlichtTrialRead::base_seconds = kUnreachableSeconds;
    }
    void TearDown() override {
        IrrlichtTrialRead::base_seconds = 4;
        SetDebugLogHook(previous_hook_);
        fs::current_path(previous_cwd_);
    }

    // Loads a file that must be refused: null, exactly the one log line,
    // and no entity or texture left behind.
    // `reason` ending in "(signal " stands for any signal.
    void ExpectRefused(const std::string& path, const std::string& reason) {
        SCOPED_TRACE(path);
        log_.clear();
        const int entities = TEntity::entity_list->Count();
        const int textures = TTexture::tex_list->Count();
        EXPECT_EQ(IrrlichtMeshLoader::LoadMesh(path, 0), nullptr);
        const std::string line = "IrrlichtMeshLoader: cannot load '" + path + "': " + reason;
        ASSERT_EQ(log_.size(), 1u);
        if (reason.ends_with("(signal ")) EXPECT_TRUE(log_[0].starts_with(line) && log_[0].ends_with(")")) << log_[0];
        else EXPECT_EQ(log_[0], line);
        EXPECT_EQ(TEntity::entity_list->Count(), entities);
        EXPECT_EQ(TTexture::tex_list->Count(), textures);
        EXPECT_EQ("IrrlichtMeshLoader: cannot load '" + path + "': " + IrrlichtMeshLoader::LastRefusal(), log_[0]);
    }

    // A good model loads, converts and draws in this process afterwards.
    void ExpectGoodModelStillLoads() {
        Ref<IrrlichtMeshFrameList> list = IrrlichtMeshLoader::LoadMesh("sydney.md2", 0);
        ASSERT_TRUE(list);
        EXPECT_EQ(IrrlichtMeshLoader::LastRefusal(), "");
        EXPECT_EQ(list->frameCnt, 792);
        IrrlichtMesh* mesh = list->CreateMesh();
        EXPECT_EQ(mesh->no_surfs, 1);
        TCamera* camera = CreateCamera(nullptr);
        PositionEntity(mesh, 0, -20, 60, 0);
        RenderWorld();
        mesh->SetFrame(100);
        RenderWorld();
        EXPECT_EQ(DrainGLErrors(), "");
        FreeEntity(mesh);
        FreeEntity(camera);
    }

    SampleMedia media_{{"sydney.md2", "ninja.b3d", "room.3ds", "earth.x"}};
    fs::path previous_cwd_;
    DebugLogHook previous_hook_;
    std::vector<std::string> log_;
};

TEST_F(Containment, DamagedModelsThatCrashOrHangIrrlichtAreRefused) {
    // Where a wild read lands decides between SIGSEGV and SIGBUS.
    const std::string crashed = "the reader crashed (signal ";
    const std::string hung = "the reader took longer than " + std::to_string(kHangSeconds) + " s";
    const struct {
        const char* sample;
        std::vector<std::pair<size_t, uint8_t>> bytes;  // offset, new value
        size_t cut;                                     // new length, 0 = whole
        std::string reason;
    } damaged[] = {
        {"ninja.b3d", {{348, 0xa6}}, 0, crashed},
        {"ninja.b3d", {{59716, 0xcb}}, 0, hung},
        {"room.3ds", {}, 1094, hung},
        {"earth.x", {{13158, 0xa2}, {40187, 0xda}}, 0, crashed},
        {"earth.x", {{423328, 0x35}}, 0, crashed},
        {"sydney.md2", {{5101, 0x3e}}, 0, crashed},
        {"sydney.md2", {{4773, 0xea}}, 0, crashed},
#ifndef __SANITIZE_ADDRESS__
        // 16,777,215 frames. (AddressSanitizer's allocator reserves its heap
        // up front, so the address-space limit does not bound it there.)
        {"sydney.md2", {{40, 0xff}, {41, 0xff}, {42, 0xff}}, 0, "the reader ran out of memory"},
#endif
    };
    int n = 0;
    for (const auto& d : damaged) {
        std::string bytes = ReadFile(d.sample);
        for (const auto& [at, value] : d.bytes) bytes[at] = static_cast<char>(value);
        if (d.cut) bytes.resize(d.cut);
        const std::string name = "damaged" + std::to_string(n++) + fs::path(d.sample).extension().string();
        WriteFile(name, bytes);
        IrrlichtTrialRead::base_seconds = d.reason == hung ? kHangSeconds : kUnreachableSeconds;
        // A refused file is not remembered as passed: the next load tries it again.
        const int trials = IrrlichtTrialRead::runs;
        ExpectRefused(name, d.reason);
        ExpectRefused(name, d.reason);
        EXPECT_EQ(IrrlichtTrialRead::runs, trials + 2) << name;
    }
    IrrlichtTrialRead::base_seconds = kUnreachableSeconds;
    ExpectGoodModelStillLoads();
}

TEST_F(Containment, FoldersFifosAndDevicesAreRefusedBeforeIrrlichtSeesThem) {
    fs::create_directory("models.b3d");
    ASSERT_EQ(mkfifo("pipe.md2", 0600), 0);
    const int trials = IrrlichtTrialRead::runs;
    ExpectRefused(".", "it is a folder");
    ExpectRefused("models.b3d", "it is a folder");
    ExpectRefused("pipe.md2", "it is a FIFO");
    ExpectRefused("/dev/zero", "it is a device");
    ExpectRefused("missing.x", "there is no such file");
    EXPECT_EQ(IrrlichtTrialRead::runs, trials);
    ExpectGoodModelStillLoads();
}

TEST_F(Containment, IrrlichtsOwnComplaintAndAMeshWithoutFramesAreReported) {
    WriteFile("junk.3ds", "not a model at all");
    ExpectRefused("junk.3ds", "Irrlicht: Could not load mesh, file format seems to be unsupported: junk.3ds");
    // Irrlicht reads a bare header as a mesh of no frames.
    WriteFile("empty.x", "xof 0303txt 0032\n");
    ExpectRefused("empty.x", "it has no frames");
    ExpectGoodModelStillLoads();
}

TEST_F(Containment, FileThatPassedIsNotTriedAgainUntilItChanges) {
    const int trials = IrrlichtTrialRead::runs;
    Ref<IrrlichtMeshFrameList> first = IrrlichtMeshLoader::LoadMesh("ninja.b3d", 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(IrrlichtTrialRead::runs, trials + 1);
    Ref<IrrlichtMeshFrameList> again = IrrlichtMeshLoader::LoadMesh("ninja.b3d", 1);
    ASSERT_TRUE(again);
    EXPECT_EQ(IrrlichtTrialRead::runs, trials + 1);
    EXPECT_EQ(again->frameCnt, first->frameCnt);

    // A new modification time makes it another file.
    const timeval later[2] = {{1700000000, 0}, {1700000000, 0}};
    ASSERT_EQ(utimes("ninja.b3d", later), 0);
    ASSERT_TRUE(IrrlichtMeshLoader::LoadMesh("ninja.b3d", 1));
    EXPECT_EQ(IrrlichtTrialRead::runs, trials + 2);

    // So does a rewrite in place at the same size with the old times put
    // back, as a copy keeping times makes it: here a copy that crashes
    // Irrlicht's reader.
    struct stat passed {};
    ASSERT_EQ(stat("ninja.b3d", &passed), 0);
    std::string damaged = ReadFile("ninja.b3d");
    damaged[348] = static_cast<char>(0xa6);
    std::fstream("ninja.b3d", std::ios::binary | std::ios::in | std::ios::out) << damaged;
    struct stat rewritten {};
    // The status-change time moves by the system's clock tick, which the
    // rewrite may not have crossed yet.
    do {
        const timespec times[2] = {passed.st_atim, passed.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, "ninja.b3d", times, 0), 0);
        ASSERT_EQ(stat("ninja.b3d", &rewritten), 0);
    } while (rewritten.st_ctim.tv_sec == passed.st_ctim.tv_sec && rewritten.st_ctim.tv_nsec == passed.st_ctim.tv_nsec);
    ASSERT_EQ(rewritten.st_size, passed.st_size);
    ASSERT_EQ(rewritten.st_mtim.tv_nsec, passed.st_mtim.tv_nsec);
    ExpectRefused("ninja.b3d", "the reader crashed (signal ");
    EXPECT_EQ(IrrlichtTrialRead::runs, trials + 3);
}

TEST_F(Containment, FilesInsideAMountedArchiveAreTriedThroughTheSameArchive) {
    SampleMedia archive{{"map-20kdm2.pk3"}};
    ASSERT_TRUE(archive.ok());
    IrrlichtMeshLoader::AddZipFileArchive(archive.Path("map-20kdm2.pk3"));
    const int trials = IrrlichtTrialRead::runs;
    Ref<IrrlichtMeshFrameList> level = IrrlichtMeshLoader::LoadMesh("20kdm2.bsp", 0);
    ASSERT_TRUE(level);
    EXPECT_EQ(IrrlichtTrialRead::runs, trials + 1);
    ASSERT_EQ(level->anim_frames[0]->Count(), 26);
    for (TSurface* s : *level->anim_frames[0]) EXPECT_TRUE(s->brush && s->brush->tex[0]);
    // A name the archive does not hold is looked for on disk, as Irrlicht does.
    ExpectRefused("maps/nothing.bsp", "there is no such file");
}

// The read offset the kernel keeps for the program's open file `path`, or -1.
long OffsetOfOpenFile(const std::string& path) {
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (fs::read_symlink(entry.path(), ec) == fs::path(path))
            return static_cast<long>(lseek(std::stoi(entry.path().filename().string()), 0, SEEK_CUR));
    }
    return -1;
}

TEST_F(Containment, TrialReadLeavesTheProgramsArchiveOffsetAlone) {
    SampleMedia archive{{"map-20kdm2.pk3"}};
    ASSERT_TRUE(archive.ok());
    const std::string pk3 = fs::canonical(archive.Path("map-20kdm2.pk3")).string();
    IrrlichtMeshLoader::AddZipFileArchive(pk3);
    const long before = OffsetOfOpenFile(pk3);
    ASSERT_GE(before, 0);
    // The child seeks and reads all over the archive for the level.
    EXPECT_EQ(IrrlichtTrialRead::Run(IrrlichtMeshLoader::loaderDevice, "20kdm2.bsp", 2163812), "");
    EXPECT_EQ(OffsetOfOpenFile(pk3), before);
}

}  // namespace

// ---- The trial's read and the program's are one read ----

// What a probe reader saw of its stack and its heap, in memory the trial
// child shares with the program.
struct ProbeSightings {
    int count;
    struct {
        uintptr_t frame;
        uint64_t digest;  // of the read stack's bytes from the frame to its top
        uintptr_t block;  // where the heap put the reader's first allocation
    } reads[4];
};

// A reader for ".probe" files that notes where its frame is and what lies
// above it on the stack, and gives a one-triangle mesh.
class StackProbe : public irr::scene::IMeshLoader {
public:
    explicit StackProbe(ProbeSightings* sightings) : sightings_(sightings) {}
    bool isALoadableFileExtension(const irr::io::path& name) const override {
        return irr::core::hasFileExtension(name, "probe");
    }
    irr::scene::IAnimatedMesh* createMesh(irr::io::IReadFile*) override {
        const auto* frame = static_cast<const unsigned char*>(__builtin_frame_address(0));
        const auto block = std::make_unique<char[]>(200);
        if (sightings_->count < 4)
            sightings_->reads[sightings_->count] = {reinterpret_cast<uintptr_t>(frame), Digest(frame),
                                                    reinterpret_cast<uintptr_t>(block.get())};
        ++sightings_->count;
        auto* mesh = new irr::scene::SAnimatedMesh;
        irr::scene::SMesh* frame_mesh = fixtures::TriangleMesh(0);
        mesh->addMesh(frame_mesh);
        frame_mesh->drop();
        return mesh;
    }

private:
    // The bytes of the callers' frames, sanitizer's red zones included.
    __attribute__((no_sanitize_address)) static uint64_t Digest(const unsigned char* frame) {
        const unsigned char* top = reinterpret_cast<const unsigned char*>(IrrlichtReadStack::Top());
        uint64_t digest = 1469598103934665603ull;
        for (const unsigned char* at = frame; top && at >= frame && at < top; ++at) digest = (digest ^ *at) * 1099511628211ull;
        return digest;
    }

    ProbeSightings* sightings_;
};

TEST_F(Containment, TheProgramsReadRunsWhereTheTrialsRanOverTheSameBytes) {
    auto* sightings = static_cast<ProbeSightings*>(
        mmap(nullptr, sizeof(ProbeSightings), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(sightings, MAP_FAILED);
    sightings->count = 0;
    ASSERT_EQ(IrrlichtMeshLoader::InitLoader(), 1);
    auto* probe = new StackProbe(sightings);
    IrrlichtMeshLoader::loaderDevice->getSceneManager()->addExternalMeshLoader(probe);
    probe->drop();
    WriteFile("model.probe", "probe");
    const int trials = IrrlichtTrialRead::runs;
    // Called from two different depths of this program's own stack.
    ASSERT_TRUE(IrrlichtMeshLoader::LoadMesh("model.probe", 1));
    const std::function<bool(int)> deeper = [&](int levels) {
        volatile char room[4096];
        room[levels % sizeof room] = 0;
        return levels > 0 ? deeper(levels - 1) : IrrlichtMeshLoader::LoadMesh("model.probe", 1) != nullptr;
    };
    ASSERT_TRUE(deeper(8));
    // One trial, in a child, then two reads in the program.
    EXPECT_EQ(IrrlichtTrialRead::runs, trials + 1);
    ASSERT_EQ(sightings->count, 3);
    const uintptr_t top = reinterpret_cast<uintptr_t>(IrrlichtReadStack::Top());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(sightings->reads[i].frame, top);
        EXPECT_GT(sightings->reads[i].frame, top - IrrlichtReadStack::kStackBytes);
        EXPECT_EQ(sightings->reads[i].frame, sightings->reads[0].frame);
    }
    // The program's read right after the trial finds every byte above the
    // reader as the child found it, and the heap as the child found it: the
    // program allocated nothing between the fork and its read.
    EXPECT_EQ(sightings->reads[1].digest, sightings->reads[0].digest);
    EXPECT_EQ(sightings->reads[1].block, sightings->reads[0].block);
    munmap(sightings, sizeof(ProbeSightings));
}

// Runs body on a thread of its own, straight from the thread's start, on a
// stack with nothing mapped above it: a read past the top of a frame there
// faults, as one from a small program's main does.
void OnShallowStack(const std::function<void()>& body) {
    constexpr size_t kStack = 1 << 20;
    constexpr size_t kUnmapped = 1 << 20;
    void* area = mmap(nullptr, kStack + kUnmapped, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(area, MAP_FAILED);
    ASSERT_EQ(mprotect(area, kStack, PROT_READ | PROT_WRITE), 0);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstack(&attributes, area, kStack);
    pthread_t thread;
    const auto start = [](void* f) -> void* {
        (*static_cast<const std::function<void()>*>(f))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, start, const_cast<std::function<void()>*>(&body)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    munmap(area, kStack + kUnmapped);
}

TEST_F(Containment, AnMd2ReaderStrayingAboveItsFrameGivesTheTrialsResultFromAShallowStack) {
    // Irrlicht's MD2 reader looks a triangle's vertex up in a frame buffer
    // on its stack: a vertex number past the frame's reads that far above
    // the buffer, 4 bytes a vertex. These copies of sydney.md2 have the
    // first triangle's first vertex from 1 KiB to 256 KiB above it.
    const std::string original = ReadFile("sydney.md2");
    const size_t first_vertex = 1892;  // the triangles' offset in the header
    int passed = 0, refused = 0;
    OnShallowStack([&] {
        for (int number = 0x100; number <= 0xff00; number += number < 0x2800 ? 0x20 : 0x400) {
            std::string damaged = original;
            damaged[first_vertex] = static_cast<char>(number & 0xff);
            damaged[first_vertex + 1] = static_cast<char>(number >> 8);
            const std::string name = "stray" + std::to_string(number) + ".md2";
            WriteFile(name, damaged);
            std::string first_result;
            for (int load = 0; load < 3; ++load) {
                Ref<IrrlichtMeshFrameList> list = IrrlichtMeshLoader::LoadMesh(name, 0);
                const std::string result = list ? "loaded" : IrrlichtMeshLoader::LastRefusal();
                if (load == 0) {
                    first_result = result;
                    (list ? passed : refused)++;
                }
                EXPECT_EQ(result, first_result) << name;
                if (!list) continue;
                IrrlichtMesh* mesh = list->CreateMesh();
                mesh->SetFrame(100);
                FreeEntity(mesh);
            }
            IrrlichtMeshLoader::RemoveMesh(name);
        }
    });
    // Both kinds came up: reads that stayed on the read stack, and reads
    // that ran past its top.
    EXPECT_GT(passed, 0);
    EXPECT_GT(refused, 0);
    ExpectGoodModelStillLoads();
}

// The processes whose parent is `parent`, zombies included.
std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(line.substr(close + 2));
        char state;
        pid_t ppid = 0;
        fields >> state >> ppid;
        if (ppid == parent) children.push_back(std::stoi(name));
    }
    return children;
}

TEST_F(Containment, TrialChildrenAreReapedAsLoadsGoOn) {
    for (int i = 0; i < 12; ++i) {
        const std::string name = "room" + std::to_string(i) + ".3ds";
        fs::copy_file("room.3ds", name);
        ASSERT_TRUE(IrrlichtMeshLoader::LoadMesh(name, 1)) << name;
        WriteFile("junk" + std::to_string(i) + ".3ds", "not a model");
        EXPECT_FALSE(IrrlichtMeshLoader::LoadMesh("junk" + std::to_string(i) + ".3ds", 1));
    }
    // Only the last child that answered may still be ending.
    EXPECT_LE(ChildrenOf(getpid()).size(), 1u);
}

// A zip archive of stored (uncompressed) entries, in file order.
std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    const auto u16 = [](std::string& out, uint32_t v) { out += static_cast<char>(v & 0xff); out += static_cast<char>(v >> 8 & 0xff); };
    const auto u32 = [&](std::string& out, uint32_t v) { u16(out, v & 0xffff); u16(out, v >> 16); };
    std::string body, directory;
    for (const auto& [name, bytes] : entries) {
        const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
        const uint32_t offset = static_cast<uint32_t>(body.size());
        const auto common = [&](std::string& out) {
            u16(out, 10); u16(out, 0); u16(out, 0);  // version, flags, stored
            u16(out, 0); u16(out, 0);                // time, date
            u32(out, crc); u32(out, bytes.size()); u32(out, bytes.size());
            u16(out, name.size()); u16(out, 0);      // name and extra lengths
        };
        u32(body, 0x04034b50);
        common(body);
        body += name + bytes;
        u32(directory, 0x02014b50);
        u16(directory, 10);
        common(directory);
        u16(directory, 0); u16(directory, 0); u16(directory, 0);  // comment, disk, internal
        u32(directory, 0); u32(directory, offset);
        directory += name;
    }
    std::string end;
    u32(end, 0x06054b50);
    u16(end, 0); u16(end, 0); u16(end, entries.size()); u16(end, entries.size());
    u32(end, directory.size()); u32(end, body.size()); u16(end, 0);
    return body + directory + end;
}

TEST_F(Containment, TheFirstEntryOfAMountedArchiveLoads) {
    WriteFile("models.zip", StoredZip({{"a.md2", ReadFile("sydney.md2")}, {"b.3ds", ReadFile("room.3ds")}}));
    IrrlichtMeshLoader::AddZipFileArchive("models.zip");
    fs::remove("sydney.md2");  // only the archive has it now
    for (const char* name : {"a.md2", "b.3ds"}) {
        Ref<IrrlichtMeshFrameList> list = IrrlichtMeshLoader::LoadMesh(name, 1);
        ASSERT_TRUE(list) << name << ": " << IrrlichtMeshLoader::LastRefusal();
        EXPECT_GE(list->frameCnt, 1);
    }
}

// ---- Memory and time ----

// A valid binary STL of `triangles` facets, about 50 bytes each.
std::string BinaryStl(uint32_t triangles) {
    std::string bytes(80, '\0');
    bytes.append(reinterpret_cast<const char*>(&triangles), 4);
    for (uint32_t t = 0; t < triangles; ++t) {
        const float x = static_cast<float>(t % 1000), y = static_cast<float>(t / 1000);
        const float facet[12] = {0, 0, -1, x, y, 0, x + 1, y, 0, x, y + 1, 0};
        bytes.append(reinterpret_cast<const char*>(facet), sizeof facet);
        bytes.append(2, '\0');
    }
    return bytes;
}

// Allocations LeakSanitizer (in a build with it) does not report, from here
// to End.
struct IgnoreLeaks {
#ifdef __SANITIZE_ADDRESS__
    IgnoreLeaks() { __lsan_disable(); }
    void End() {
        if (!ended) __lsan_enable();
        ended = true;
    }
    ~IgnoreLeaks() { End(); }
    bool ended = false;
#else
    void End() {}
#endif
};

// What a load may leave behind, to compare before and after one that fails.
struct ImporterState {
    int entities = TEntity::entity_list->Count();
    int textures = TTexture::tex_list->Count();
    irr::u32 cached = IrrlichtMeshLoader::loaderSceneManager->getMeshCache()->getMeshCount();
    size_t paths = IrrlichtMeshLoader::loadedMeshes->size();
    bool operator==(const ImporterState&) const = default;
};

TEST_F(Containment, RunningOutOfMemoryAnywhereInALoadGivesNullAndTheLine) {
    // Every allocation of a load fails in turn: in the program's own read of
    // a file that passed before, in its conversion, and, for a file not tried
    // yet, before the trial, in the trial child (which counts on from where
    // the program stood) and after it.
    ExpectGoodModelStillLoads();
    const std::string model = "small.stl";
    WriteFile(model, BinaryStl(20));
    for (const bool tried : {false, true}) {
        ASSERT_TRUE(IrrlichtMeshLoader::LoadMesh(model, 1));
        int failed = 0;
        for (long nth = 1;; nth += tried ? 5 : 1) {
            SCOPED_TRACE(std::to_string(nth) + (tried ? ", tried" : ", passed before"));
            if (tried) {
                const timeval moved[2] = {{1700000000 + nth, 0}, {1700000000 + nth, 0}};
                ASSERT_EQ(utimes(model.c_str(), moved), 0);
            }
            const ImporterState before;
            log_.clear();
            fail_allocation_countdown = nth;
            // Irrlicht's readers leak what they held when an allocation
            // throws; what this importer made is checked below instead.
            IgnoreLeaks ignore_irrlichts;
            Ref<IrrlichtMeshFrameList> list = IrrlichtMeshLoader::LoadMesh(model, 1);
            ignore_irrlichts.End();
            // (A trial child counts down its own copy of the countdown.)
            const bool reached = fail_allocation_countdown == 0;
            fail_allocation_countdown = 0;
            if (list && !reached) break;  // the whole load fitted
            if (list) continue;           // memory ran out where something may do without it
            ++failed;
            EXPECT_EQ(log_, (std::vector<std::string>{"IrrlichtMeshLoader: cannot load '" + model + "': the reader ran out of memory"}));
            EXPECT_TRUE(ImporterState() == before);
        }
        EXPECT_GT(failed, 10);
    }
    ExpectGoodModelStillLoads();
}

#ifndef __SANITIZE_ADDRESS__
// (AddressSanitizer reserves its heap up front, so an address-space limit
// does not bound what the reader allocates there.)
TEST_F(Containment, ASoftAddressSpaceLimitGivesNullAndTheLine) {
    WriteFile("big.stl", BinaryStl(400000));  // 20 MB, 1.2 million vertices
    ExpectGoodModelStillLoads();  // what every load needs besides is made
    rlimit program{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &program), 0);
    const auto in_use = [] {
        std::ifstream statm("/proc/self/statm");
        uint64_t pages = 0;
        statm >> pages;
        return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    };
    // From too little room for Irrlicht's read to enough for everything;
    // the trial runs under the program's limit. (How much room the program
    // has depends on what its heap kept free, so only the results are
    // checked, not where memory ran out.)
    int refused = 0;
    for (const uint64_t room_mib : {8, 32, 64, 96, 112, 128, 256}) {
        SCOPED_TRACE(std::to_string(room_mib) + " MiB");
        const timeval moved[2] = {{1700000000 + static_cast<time_t>(room_mib), 0},
                                  {1700000000 + static_cast<time_t>(room_mib), 0}};
        ASSERT_EQ(utimes("big.stl", moved), 0);
        const ImporterState before;
        log_.clear();
        const rlimit tight{static_cast<rlim_t>(in_use() + (room_mib << 20)), program.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
        Ref<IrrlichtMeshFrameList> list = IrrlichtMeshLoader::LoadMesh("big.stl", 1);
        ASSERT_EQ(setrlimit(RLIMIT_AS, &program), 0);
        if (list) continue;
        ++refused;
        EXPECT_EQ(log_, (std::vector<std::string>{"IrrlichtMeshLoader: cannot load 'big.stl': the reader ran out of memory"}));
        EXPECT_TRUE(ImporterState() == before);
    }
    EXPECT_GE(refused, 1);
    ExpectGoodModelStillLoads();
}
#endif

// A process of this test's own that loads a damaged ninja.b3d whose reader
// loops for ever, and the pid of the trial child it started for it.
struct HangingLoad {
    pid_t program = 0;
    pid_t trial = 0;
};

HangingLoad StartHangingLoad(const std::string& file) {
    HangingLoad load;
    load.program = fork();
    if (load.program == 0) {
        IrrlichtMeshLoader::LoadMesh(file, 0);
        _exit(0);
    }
    for (int i = 0; i < 2000 && !load.trial; ++i) {
        const std::vector<pid_t> children = ChildrenOf(load.program);
        if (!children.empty()) load.trial = children[0];
        else usleep(5000);
    }
    return load;
}

// Whether `pid` has ended (a zombie counts), waiting up to `seconds`.
bool EndsWithin(pid_t pid, int seconds) {
    for (int i = 0; i < seconds * 100; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return true;
        const size_t close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') return true;
        usleep(10000);
    }
    return false;
}

TEST_F(Containment, ATrialChildNeverOutlivesItsProgramNorItsTime) {
    std::string bytes = ReadFile("ninja.b3d");
    bytes[59716] = static_cast<char>(0xcb);
    WriteFile("hangs.b3d", bytes);
    // Orphans come to this process, which then reaps them.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);

    // The program killed during the trial: its child ends with it.
    IrrlichtTrialRead::base_seconds = kUnreachableSeconds;
    HangingLoad killed = StartHangingLoad("hangs.b3d");
    ASSERT_GT(killed.trial, 0);
    kill(killed.program, SIGKILL);
    EXPECT_TRUE(EndsWithin(killed.trial, 5));
    waitpid(killed.program, nullptr, 0);
    waitpid(killed.trial, nullptr, 0);

    // The program stopped, watching no clock: its child ends by its own a
    // second after its limit.
    IrrlichtTrialRead::base_seconds = kHangSeconds;
    HangingLoad stopped = StartHangingLoad("hangs.b3d");
    ASSERT_GT(stopped.trial, 0);
    kill(stopped.program, SIGSTOP);
    EXPECT_TRUE(EndsWithin(stopped.trial, 30));
    kill(stopped.program, SIGKILL);
    waitpid(stopped.program, nullptr, 0);
    waitpid(stopped.trial, nullptr, 0);
    EXPECT_TRUE(ChildrenOf(getpid()).empty());
}
