// A shortened run of tests/tools/damaged_models: seeded damaged copies of
// each sample model taken through the importer in this one process. Reaching
// the end means none of them took the process down.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/importer_module.h"
#include "app/irrlicht_trial_read.h"
#include "engine/commands/camera_commands.h"
#include "tests/damaged_model_run.h"
#include "tests/gl/gl_fixture.h"
#include "tests/sample_media.h"

namespace {

class DamagedModels : public GLTest {};

TEST_F(DamagedModels, NoneOfASeededSetTakesTheProcessDown) {
#ifdef __SANITIZE_ADDRESS__
    // Under AddressSanitizer, run by CTest, this set leaves LeakSanitizer's
    // own check failing now and then (its tracer crashes while it scans, or
    // it reports ld.so's dlopen records as leaks), with no sanitizer report
    // before. In one run it followed a copy loaded here (ninja.b3d, seed 3)
    // that valgrind shows reading and writing nothing out of place; the
    // cause is not found. The normal build runs the set.
    GTEST_SKIP() << "not under AddressSanitizer";
#endif
    InitImporterModule();
    SampleMedia media{{"ninja.b3d", "room.3ds", "earth.x", "sydney.md2"}};
    ASSERT_TRUE(media.ok());
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(media.dir());
    IrrlichtTrialRead::base_seconds = 1;  // the hanging copies cost a second each
    TCamera* camera = CreateCamera(nullptr);
    const int entities = TEntity::entity_list->Count();
    int loaded = 0, refused = 0;
    for (const char* model : {"ninja.b3d", "room.3ds", "earth.x", "sydney.md2"}) {
        std::ifstream in(model, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            // A name of its own: Irrlicht's mesh cache must not hand out an
            // earlier copy.
            const std::string file = "damaged-" + std::to_string(seed) + std::filesystem::path(model).extension().string();
            (damage::UseDamagedCopy(bytes.str(), file, seed) ? loaded : refused)++;
        }
    }
    EXPECT_EQ(loaded + refused, 32);
    EXPECT_GT(refused, 0);
    EXPECT_EQ(TEntity::entity_list->Count(), entities);
    EXPECT_EQ(DrainGLErrors(), "");
    FreeEntity(camera);
    IrrlichtTrialRead::base_seconds = 4;
    std::filesystem::current_path(previous);
}

}  // namespace
