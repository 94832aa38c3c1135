// Model files Irrlicht cannot read: each is refused with one log line, nothing
// of it reaches the engine's lists, and the process goes on to load and draw
// a good model. The damaged files are Irrlicht's sample models with a byte or
// two changed (or cut short), found by a mutation run: each crashes or hangs
// Irrlicht's own reader for its format.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/importer_module.h"
#include "app/irrlicht_mesh.h"
#include "app/irrlicht_mesh_frame_list.h"
#include "app/irrlicht_mesh_loader.h"
#include "app/irrlicht_trial_read.h"
#include "engine/commands/camera_commands.h"
#include "engine/commands/entity_commands.h"
#include "engine/commands/render_commands.h"
#include "engine/material/texture.h"
#include "platform/error.h"
#include "tests/gl/gl_fixture.h"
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

class Containment : public GLTest {
protected:
    void SetUp() override {
        InitImporterModule();
        GLTest::SetUp();
        ASSERT_TRUE(media_.ok());
        previous_cwd_ = fs::current_path();
        fs::current_path(media_.dir());
        previous_hook_ = SetDebugLogHook([this](const std::string& line) { log_.push_back(line); });
        // A hang costs the test the whole limit; one second is plenty for
        // these small files.
        IrrlichtTrialRead::base_seconds = 1;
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
    }

    // A good model loads, converts and draws in this process afterwards.
    void ExpectGoodModelStillLoads() {
        Ref<IrrlichtMeshFrameList> list = IrrlichtMeshLoader::LoadMesh("sydney.md2", 0);
        ASSERT_TRUE(list);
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
    const std::string hung = "the reader took longer than 1 s";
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
        ExpectRefused(name, d.reason);
    }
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
