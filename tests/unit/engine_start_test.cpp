/*
 * Checks the engine's start-up state and what can be done without an OpenGL context: sample
 * tables, ambient light, extension parsing, the hardware report and the errors of calls that need
 * a context. Nearly all of it is static state on engine classes, so what one test writes is still
 * there for the next. InitEngineModule creates the shared lists and tables and must run before the
 * jitter table is read. The first test expects empty lists, zeroed jitter and the default ambient
 * light, so it has to come before the tests that change them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "collision/collision_pair.h"
#include "collision/pick.h"
#include "engine/diagnostics/hardware_info.h"
#include "engine/diagnostics/quarn2d.h"
#include "engine/diagnostics/utility.h"
#include "engine/global.h"
#include "engine/loaders/md2_normals.h"
#include "engine/material/texture.h"
#include "engine/module.h"
#include "engine/scene/camera.h"
#include "engine/scene/entity.h"
#include "engine/scene/light.h"
#include "platform/error.h"
#include "platform/gl.h"

namespace {

TEST(EngineStart, MakesEveryClassLevelObjectOnce) {
    EXPECT_EQ(InitEngineModule(), 0);
    ASSERT_NE(TGlobal::jitter, nullptr);
    // The rows stay zero until AntiAlias fills them.
    for (const auto& row : *TGlobal::jitter) {
        EXPECT_EQ(row[0], 0.0f);
        EXPECT_EQ(row[1], 0.0f);
    }
    ASSERT_NE(TLight::gl_light_ids, nullptr);
    // OpenGL numbers its lights consecutively from GL_LIGHT0, which is 0x4000, so index 7 must
    // hold 0x4007.
    for (int i = 0; i < 8; ++i) EXPECT_EQ((*TLight::gl_light_ids)[i], 0x4000 + i);
    ASSERT_NE(TCollisionPair::collision_type_lists, nullptr);
    for (auto* l : *TCollisionPair::collision_type_lists) EXPECT_EQ(l, nullptr);

    // Plain void pointers let lists of different element types share one array. The order must
    // match `again` below, since the two are compared index by index.
    const void* lists[] = {TEntity::entity_list,      TCamera::camera_list,
                           TLight::light_list,        TTexture::tex_list,
                           TTexture::tex_filter_list, TPick::pick_ent_list,
                           TCollisionPair::collision_pair_list};
    for (const void* l : lists) EXPECT_NE(l, nullptr);
    EXPECT_TRUE(TEntity::entity_list->IsEmpty());
    EXPECT_TRUE(TCamera::camera_list->IsEmpty());
    EXPECT_TRUE(TLight::light_list->IsEmpty());
    EXPECT_TRUE(TTexture::tex_list->IsEmpty());
    EXPECT_TRUE(TTexture::tex_filter_list->IsEmpty());
    EXPECT_TRUE(TPick::pick_ent_list->IsEmpty());
    EXPECT_TRUE(TCollisionPair::collision_pair_list->IsEmpty());

    // A second start changes nothing.
    (*TGlobal::jitter)[3][1] = 7.0f;
    // The 7 just written to row 3 is a marker: a second start that cleared or replaced the table
    // would lose it.
    EXPECT_EQ(InitEngineModule(), 0);
    const void* again[] = {TEntity::entity_list,      TCamera::camera_list,
                           TLight::light_list,        TTexture::tex_list,
                           TTexture::tex_filter_list, TPick::pick_ent_list,
                           TCollisionPair::collision_pair_list};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(again[i], lists[i]);
    EXPECT_EQ((*TGlobal::jitter)[3][1], 7.0f);
    EXPECT_EQ(TGlobal::ambient_red, 0.5f);
    EXPECT_EQ(TGlobal::use_vbo, 0);
}

TEST(EngineStart, Md2NormalsAreThePublishedUnitTable) {
    EXPECT_FLOAT_EQ(md2_normals[0], -0.525731f);
    EXPECT_FLOAT_EQ(md2_normals[1], 0.0f);
    EXPECT_FLOAT_EQ(md2_normals[2], 0.850651f);
    // The normals are packed as x, y, z, so normal i starts at float 3 x i, and normal 161 at
    // float 483.
    EXPECT_FLOAT_EQ(md2_normals[3 * 161 + 0], -0.688191f);
    for (int i = 0; i < kMd2NormalCount; ++i) {
        const float* n = md2_normals + 3 * i;
        // Checking the length covers the rows not spelled out above: a wrong digit in one
        // component would move it away from 1.
        EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0f, 1e-5f) << i;
    }
}

class AntiAliasTest : public ::testing::Test {
protected:
    void SetUp() override { InitEngineModule(); }
    float X(int i) const { return (*TGlobal::jitter)[i][0]; }
    float Y(int i) const { return (*TGlobal::jitter)[i][1]; }
};

TEST_F(AntiAliasTest, PicksThePublishedTables) {
    struct Case {
        int samples, passes;
        float first_x, first_y, last_x, last_y;
    };
    // Each case gives the samples asked for, the passes expected, and the first and last rows.
    // Checking both ends shows that the table was copied to its full length.
    for (Case c : {Case{2, 2, 0.25f, 0.75f, 0.75f, 0.25f}, Case{3, 3, 0.5033922635f, 0.8317967229f, 0.2261828938f, 0.4131553612f},
                   Case{4, 4, 0.375f, 0.25f, 0.625f, 0.75f}, Case{5, 5, 0.5f, 0.5f, 0.1f, 0.7f},
                   Case{6, 6, 0.4646464646f, 0.4646464646f, 0.2020202020f, 0.2020202020f},
                   Case{8, 8, 0.5625f, 0.4375f, 0.1875f, 0.3125f}, Case{9, 9, 0.5f, 0.5f, 0.8333333333f, 0.0555555555f},
                   Case{12, 12, 0.4166666666f, 0.625f, 0.583333333f, 0.875f},
                   Case{16, 16, 0.375f, 0.4375f, 0.625f, 0.8125f}}) {
        EXPECT_EQ(TGlobal::AntiAlias(c.samples), 0);
        EXPECT_EQ(TGlobal::aa_enabled, 1) << c.samples;
        EXPECT_EQ(TGlobal::aa_passes, c.passes) << c.samples;
        EXPECT_FLOAT_EQ(X(0), c.first_x) << c.samples;
        EXPECT_FLOAT_EQ(Y(0), c.first_y) << c.samples;
        EXPECT_FLOAT_EQ(X(c.passes - 1), c.last_x) << c.samples;
        EXPECT_FLOAT_EQ(Y(c.passes - 1), c.last_y) << c.samples;
    }
}

TEST_F(AntiAliasTest, TablesAreStratifiedInsideThePixel) {
    // Every table's samples lie inside the unit pixel, distinct, and average
    // near its centre; the grid tables (4, 8, 16) put one sample per cell.
    for (int samples : {2, 3, 4, 5, 6, 8, 9, 12, 16}) {
        TGlobal::AntiAlias(samples);
        float sx = 0, sy = 0;
        for (int i = 0; i < samples; ++i) {
            EXPECT_GT(X(i), 0.0f);
            EXPECT_LT(X(i), 1.0f);
            EXPECT_GT(Y(i), 0.0f);
            EXPECT_LT(Y(i), 1.0f);
            sx += X(i);
            sy += Y(i);
            // Compares each sample with the earlier ones only, which covers each pair once.
            for (int j = 0; j < i; ++j) EXPECT_FALSE(X(i) == X(j) && Y(i) == Y(j)) << samples;
        }
        EXPECT_NEAR(sx / samples, 0.5f, 0.05f) << samples;
        EXPECT_NEAR(sy / samples, 0.5f, 0.05f) << samples;
    }
    TGlobal::AntiAlias(16);
    bool cell[4][4] = {};
    // Multiplying by 4 and cutting off the fraction gives the cell: the first sample (0.375,
    // 0.4375) becomes (1.5, 1.75), cell [1][1]. Coordinates below 1 keep the index at 3 or less.
    // With 16 samples for 16 cells, all cells taken means exactly one sample in each.
    for (int i = 0; i < 16; ++i) cell[int(X(i) * 4)][int(Y(i) * 4)] = true;
    for (auto& column : cell)
        for (bool taken : column) EXPECT_TRUE(taken);
}

TEST_F(AntiAliasTest, OffAndUnknownCounts) {
    TGlobal::AntiAlias(4);
    TGlobal::AntiAlias(0);
    EXPECT_EQ(TGlobal::aa_enabled, 0);
    // Zero only switches anti-aliasing off; the pass count and the table of the earlier call with
    // 4 stay.
    EXPECT_EQ(TGlobal::aa_passes, 4);
    EXPECT_FLOAT_EQ(X(0), 0.375f);

    TGlobal::AntiAlias(1);
    // A count of 1 is treated as 2. The rows are saved here so that they can be compared exactly
    // with those a real 2 loads.
    float one[4] = {X(0), Y(0), X(1), Y(1)};
    EXPECT_EQ(TGlobal::aa_passes, 2);
    TGlobal::AntiAlias(2);
    EXPECT_EQ(TGlobal::aa_passes, 2);
    EXPECT_EQ(one[0], X(0));
    EXPECT_EQ(one[1], Y(0));
    EXPECT_EQ(one[2], X(1));
    EXPECT_EQ(one[3], Y(1));

    TGlobal::AntiAlias(16);
    // Counts without a table switch it off too, but unlike 0 they also reset the passes. The 16
    // before the loop makes sure there is something to reset.
    for (int samples : {7, -1, 17, 10}) {
        TGlobal::AntiAlias(samples);
        EXPECT_EQ(TGlobal::aa_enabled, 0) << samples;
        EXPECT_EQ(TGlobal::aa_passes, 0) << samples;
    }
    EXPECT_FLOAT_EQ(X(15), 0.625f);  // rows are kept; no pass reads them
}

TEST(WorldSettings, AmbientLightIsUnclampedOver255) {
    EXPECT_EQ(TGlobal::AmbientLight(255, 0, 510), 0);
    EXPECT_FLOAT_EQ(TGlobal::ambient_red, 1.0f);
    EXPECT_FLOAT_EQ(TGlobal::ambient_green, 0.0f);
    // 510 / 255 is 2, and it is kept as it is, not cut to 1.
    EXPECT_FLOAT_EQ(TGlobal::ambient_blue, 2.0f);
    // A quarter of the way from 10 to 20: 10 + 10 x 0.25 = 12.5.
    EXPECT_FLOAT_EQ(TUtility::UpdateValue(10, 20, 0.25f), 12.5f);
}

TEST(HardwareInfo, ExtensionSearch) {
    THardwareInfo::ReadExtensions(
        "GL_ARB_texture_compression GL_ARB_vertex_buffer_object GL_ARB_shader_objects "
        "GL_ARB_vertex_shader GL_ARB_multitexture ");
    // This value and anisotropic_support are positions in the string, not flags: 0 means found at
    // the very start and -1 means absent. The other fields checked here use 1 for present and 0
    // for absent.
    EXPECT_EQ(THardwareInfo::tex_compression_support, 0);  // found at position 0
    EXPECT_EQ(THardwareInfo::anisotropic_support, -1);
    EXPECT_EQ(THardwareInfo::vbo_support, 1);
    EXPECT_EQ(THardwareInfo::multitexture_support, 1);
    EXPECT_EQ(THardwareInfo::vertex_shader_support, 1);
    EXPECT_EQ(THardwareInfo::fragment_shader_support, 0);
    EXPECT_EQ(THardwareInfo::shader_support, 0);  // no fragment shader
    EXPECT_EQ(THardwareInfo::cube_map_support, 0);

    THardwareInfo::ReadExtensions(
        "GL_EXT_texture_filter_anisotropic GL_ARB_shader_objects GL_ARB_vertex_shader "
        "GL_ARB_fragment_shader GL_ARB_shading_language_100");
    // Each read replaces the earlier results, so names found only in the first string must now
    // count as absent.
    EXPECT_EQ(THardwareInfo::tex_compression_support, -1);
    EXPECT_EQ(THardwareInfo::anisotropic_support, 0);
    EXPECT_EQ(THardwareInfo::shader_support, 1);
    EXPECT_EQ(THardwareInfo::glsl_support, 1);
    EXPECT_EQ(THardwareInfo::vbo_support, 0);
}

TEST(HardwareInfo, ReportListsNamesFollowedByASpace) {
    auto extension_lines = [](const std::string& extensions) {
        THardwareInfo::ReadExtensions(extensions);
        std::vector<std::string> lines = THardwareInfo::ReportLines();
        EXPECT_EQ(lines[0], "Norrix Hardwareinfo:");
        EXPECT_EQ(lines[10], "OpenGL Extensions:");
        EXPECT_EQ(lines[lines.size() - 2], "");
        EXPECT_EQ(lines.back(), "- Ready -");
        // Cuts off the 11 fixed lines at the top and the blank and "- Ready -" lines at the end,
        // which leaves just the extension names.
        return std::vector<std::string>(lines.begin() + 11, lines.end() - 2);
    };
    using Lines = std::vector<std::string>;
    EXPECT_EQ(extension_lines("GL_A GL_B GL_C "), (Lines{"GL_A", "GL_B", "GL_C"}));
    // A name counts only once a space closes it, so the last one is dropped here.
    EXPECT_EQ(extension_lines("GL_A GL_B GL_C"), (Lines{"GL_A", "GL_B"}));
    // Two spaces in a row close an empty name, which gets a line of its own.
    EXPECT_EQ(extension_lines("GL_A  GL_B "), (Lines{"GL_A", "", "GL_B"}));
    EXPECT_EQ(extension_lines(""), Lines{});

    THardwareInfo::gl_vendor = "Mesa";
    THardwareInfo::max_tex_units = 8;
    std::vector<std::string> lines = THardwareInfo::ReportLines();
    EXPECT_EQ(lines[2], "Vendor:         Mesa");
    EXPECT_EQ(lines[6], "Max Texture Units: 8");
    // rfind with position 0 tests only whether the line starts with the label; the number after it
    // is not set by this test.
    EXPECT_EQ(lines[7].rfind("Max Texture Size:  ", 0), 0u);
    EXPECT_EQ(lines[8].rfind("Max Lights:        ", 0), 0u);
}

std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const RuntimeError& e) {
        // Only RuntimeError is turned into text. Any other exception passes through and fails the
        // test, and an empty result means that nothing was thrown.
        return e.what();
    }
    return "";
}

TEST(GraphicsMissing, ContextOperationsNameGraphics3D) {
    InitEngineModule();
    // A fatal check, because with a context open the calls below would run for real and not raise
    // the error.
    ASSERT_FALSE(GLContextReady());
    for (const std::function<void()>& call : std::vector<std::function<void()>>{
             [] { TGlobal::Wireframe(1); }, [] { TGlobal::EnableStates(); },
             [] { TQuarn2D::Text(0, 0, "x"); }, [] { TQuarn2D::BeginTolv2D(); },
             [] { THardwareInfo::GetInfo(); }}) {
        std::string message = ErrorOf(call);
        EXPECT_NE(message.find("call Graphics3D first"), std::string::npos) << message;
    }
}

TEST(GraphicsMissing, Graphics3DSaysWhenTheWindowCannotOpen) {
    InitEngineModule();
    // An unknown driver name makes SDL's video start fail even on a machine that has a display.
    // The final 1 replaces a value already set.
    setenv("SDL_VIDEODRIVER", "no_such_video_driver", 1);
    std::string message = ErrorOf([] { TGlobal::Graphics3D(640, 480, 16, 2, 60); });
    EXPECT_EQ(message.rfind("Graphics3D: cannot open a 640x480 window: ", 0), 0u) << message;
    EXPECT_FALSE(GLContextReady());
    // The settings are recorded although the window fails to open: mode 2 turns the requested
    // depth of 16 into 0, while mode 1 below turns 0 into 16.
    EXPECT_EQ(TGlobal::graphics_depth, 0);
    EXPECT_EQ(TGlobal::graphics_mode, 2);

    message = ErrorOf([] { TGlobal::Graphics3D(800, 600, 0, 1, 60); });
    EXPECT_NE(message, "");
    EXPECT_EQ(TGlobal::graphics_depth, 16);  // full screen asks for 16 bits when given 0
    EXPECT_EQ(TGlobal::graphics_width, 800);
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
