// The demonstration's set-up skips a model the importer refuses, as it skips
// a missing one, and shows the rest.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/demo.h"
#include "app/importer_module.h"
#include "app/irrlicht_mesh_loader.h"
#include "tests/gl/gl_fixture.h"
#include "tests/sample_media.h"

namespace {

class DemoSetUpTest : public GLTest {};

TEST_F(DemoSetUpTest, DamagedModelIsSkippedLikeAMissingOne) {
    InitImporterModule();
    SampleMedia media{{"map-20kdm2.pk3", "sydney.md2", "sydney.bmp", "faerie.md2", "faerie2.bmp"}};
    ASSERT_TRUE(media.ok());
    // A byte that makes Irrlicht's MD2 reader crash.
    std::string bytes;
    {
        std::ifstream in(media.Path("sydney.md2"), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        bytes = all.str();
    }
    bytes[5101] = static_cast<char>(0x3e);
    std::ofstream(media.Path("sydney.md2"), std::ios::binary | std::ios::trunc) << bytes;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(media.dir());

    testing::internal::CaptureStdout();
    ASSERT_NE(DemoSetUp(), nullptr);
    const std::string console = testing::internal::GetCapturedStdout();
    std::filesystem::current_path(previous);

    // Each skip line says why, as the importer's log line does.
    for (const char* line : {"demo: cannot load 'dwarf.x' (there is no such file); skipped",
                             "demo: cannot load 'sydney.md2' (the reader crashed (signal ",
                             "demo: cannot load 'bird.b3d' (there is no such file); skipped"})
        EXPECT_NE(console.find(line), std::string::npos) << line << "\n" << console;
    EXPECT_EQ(console.find("faerie.md2"), std::string::npos);
    EXPECT_EQ(IrrlichtMeshLoader::irrlichtMeshes->Count(), 5);  // the level and four faeries
    EXPECT_EQ(DrainGLErrors(), "");
}

}  // namespace
