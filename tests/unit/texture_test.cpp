// Texture settings and the parts of loading that need no OpenGL context.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/commands/texture_commands.h"
#include "engine/module.h"
#include "platform/error.h"
#include "tests/image_fixtures.h"

namespace {

TEST(Texture, PowersOfTwoAndMipmapSizes) {
    // The result is the smallest power of two that is not below n, so 60 gives 64 and 128 stays
    // 128. Zero and negative sizes give 1.
    const std::pair<int, int> pow2[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {60, 64}, {100, 128}, {128, 128}};
    for (auto [n, p] : pow2) EXPECT_EQ(TTexture::Pow2Size(n), p) << n;

    Ref<TTexture> t(new TTexture);
    t->width = 128;
    t->height = 64;
    // The level equal to no_mipmaps is still answered, so levels 0 to 7 are valid and 8 or -1
    // gives 0. Each level halves the size but not below 1: the height reaches 1 at level 6 and
    // stays there at level 7 while the width goes from 2 to 1.
    t->no_mipmaps = 7;
    const int widths[] = {128, 64, 32, 16, 8, 4, 2, 1, 0};
    const int heights[] = {64, 32, 16, 8, 4, 2, 1, 1, 0};
    for (int level = 0; level <= 8; ++level) {
        EXPECT_EQ(t->MipmapWidth(level), widths[level]) << level;
        EXPECT_EQ(t->MipmapHeight(level), heights[level]) << level;
    }
    EXPECT_EQ(t->MipmapWidth(-1), 0);
}

TEST(Texture, SettersStoreTheirDrawForm) {
    Ref<TTexture> t(new TTexture);
    EXPECT_EQ(t->blend, 2);
    EXPECT_EQ(t->cube_mode, 1);
    EXPECT_EQ(t->gltex.size(), 1u);
    // Scales are stored as reciprocals and positions negated, so 2 becomes 0.5 and 0.5 becomes
    // -0.5. A scale of 0 is not rejected and is stored as infinity.
    ScaleTexture(t, 2, 4);
    EXPECT_EQ(t->u_scale, 0.5f);
    EXPECT_EQ(t->v_scale, 0.25f);
    PositionTexture(t, 0.5f, 0);
    EXPECT_EQ(t->u_pos, -0.5f);
    EXPECT_EQ(t->v_pos, -0.0f);
    RotateTexture(t, 30);
    TextureBlend(t, 9);
    TextureCoords(t, 1);
    SetCubeFace(t, 6);
    SetCubeMode(t, 2);
    EXPECT_EQ(t->angle, 30.0f);
    EXPECT_EQ(t->blend, 9);
    EXPECT_EQ(t->coords, 1);
    EXPECT_EQ(t->cube_face, 6);
    EXPECT_EQ(t->cube_mode, 2);
    ScaleTexture(t, 0, 1);
    EXPECT_TRUE(std::isinf(t->u_scale));
}

TEST(Texture, ApplyAlphaTakesTheMeanOfTheColour) {
    Ref<TPixmap> p = TPixmap::Create(2, 1, PF_RGB888);
    const unsigned char px[6] = {30, 60, 90, 255, 255, 254};
    std::copy(px, px + 6, p->pixels);
    Ref<TPixmap> a = TTexture::ApplyAlpha(*p);
    EXPECT_EQ(a->format, PF_RGBA8888);
    // Alpha is the integer mean of the three channels: (30 + 60 + 90) / 3 = 60.
    EXPECT_EQ(a->PixelPtr(0, 0)[3], 60);
    EXPECT_EQ(a->PixelPtr(0, 0)[2], 90);
    EXPECT_EQ(a->PixelPtr(1, 0)[3], 254);  // 764 / 3 truncated
}

TEST(Texture, FiltersAddTheirFlagsToMatchingNames) {
    InitEngineModule();
    ClearTextureFilters();
    // An empty filter text matches every file name, so 9 is added to both textures below. Flags
    // are combined with or: 4, 9 and 2 give 15.
    TextureFilter("", 9);
    TextureFilter("_alpha", 2);
    TextureFilter("Sky", 16);
    Ref<TTexture> t(new TTexture);
    t->file = "maps/tree_alpha.png";
    t->flags = 4;
    t->FilterFlags();
    EXPECT_EQ(t->flags, 4 | 9 | 2);
    t->file = "sky.png";  // case counts
    t->flags = 0;
    t->FilterFlags();
    EXPECT_EQ(t->flags, 9);
    // The filter list is static and outlives this test, so it is emptied again for whatever runs
    // next.
    ClearTextureFilters();
    EXPECT_EQ(TTexture::tex_filter_list->Count(), 0);
}

// Without a context a good image cannot be uploaded: that is an error naming
// Graphics3D, and nothing is left listed. A bad image fails before that.
TEST(Texture, LoadingWithoutAContext) {
    InitEngineModule();
    fixtures::TempDir dir;
    fixtures::WriteFile(dir / "good.png", fixtures::MakePNG(4, 4, fixtures::Gradient, false));
    fixtures::WriteFile(dir / "bad.png", {1, 2, 3});
    std::vector<std::string> log;
    // The hook refers to the local log, so the old one must be restored before this function
    // returns.
    DebugLogHook old = SetDebugLogHook([&](const std::string& line) { log.push_back(line); });
    try {
        LoadTexture(dir / "good.png", 1);
        // ADD_FAILURE lets the test go on to restore the hook; FAIL would return at once and leave
        // the hook with a dangling reference.
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_NE(std::string(e.what()).find("Graphics3D"), std::string::npos) << e.what();
    }
    EXPECT_THROW(CreateTexture(4, 4), RuntimeError);
    EXPECT_FALSE(LoadTexture(dir / "bad.png", 1));
    EXPECT_FALSE(LoadTexture(dir / "none.png", 1));
    SetDebugLogHook(old);
    EXPECT_EQ(TTexture::tex_list->Count(), 0);
    // Only the undecodable and the missing file write a line; the two calls that lack a context
    // throw and log nothing.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "ERROR: Cannot decode texture: " + (dir / "bad.png") +
                          ": not a JPEG, PNG or BMP image");
    EXPECT_EQ(log[1], "ERROR: Cannot find texture: none.png");
}

}  // namespace
