// Loading sprites needs a context for the texture upload.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/commands/sprite_commands.h"
#include "engine/material/texture.h"
#include "engine/scene/sprite.h"
#include "tests/gl/gl_fixture.h"

namespace {

// Checks how loading a sprite turns flags into a brush blend and a texture, and what is left when
// the image cannot be read. Each test writes its own image to the temporary folder, loads it
// through LoadSprite, inspects the sprite's brush and removes the image. The sprites stay in the
// entity list until the fixture frees the whole list after the test.
class SpriteTest : public GLTest {
protected:
    void TearDown() override { TEntity::FreeEntities(*TEntity::entity_list); }
};

// A 2 x 2, 24-bit BMP with four different pixels.
std::string WriteBmp(const std::string& name) {
    const auto path = std::filesystem::temp_directory_path() / name;
    std::vector<uint8_t> f(54 + 16, 0);
    // BMP header numbers are stored lowest byte first, whatever the host's order: the file size 70
    // becomes 70, 0, 0, 0.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at + i] = uint8_t(v >> (8 * i));
    };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, uint32_t(f.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    put32(22, 2);
    f[26] = 1;
    f[28] = 24;
    put32(34, 16);
    const uint8_t rows[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 255, 0};
    for (int i = 0; i < 16; ++i) f[54 + i] = rows[i];
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(f.data(), 1, f.size(), out);
    std::fclose(out);
    return path.string();
}

TEST_F(SpriteTest, LoadSpriteTexturesAndBlendsByFlags) {
    const std::string file = WriteBmp("norrix_sprite_test.bmp");
    struct Case {
        int flags;
        int blend;
    };
    // Flag 1 alone gives blend 3, so the 0 expected for 1 | 4 shows that flag 4 decides when both
    // are set.
    for (const Case& k : {Case{1, 3}, Case{8, 3}, Case{2, 0}, Case{4, 0}, Case{1 | 4, 0}}) {
        TSprite* s = LoadSprite(file, k.flags);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->EntityClass(), "Sprite");
        EXPECT_EQ(s->brush->blend, k.blend) << "flags " << k.flags;
        ASSERT_NE(s->brush->tex[0].get(), nullptr) << "flags " << k.flags;
        EXPECT_EQ(s->brush->no_texs, 1);
        EXPECT_EQ(s->brush->tex_frame, 0);
        EXPECT_EQ(s->brush->fx, 1);
    }
    std::filesystem::remove(file);
}

TEST_F(SpriteTest, ASpriteWhoseImageDoesNotLoadIsUntextured) {
    const auto bad = std::filesystem::temp_directory_path() / "norrix_sprite_bad.png";
    FILE* out = std::fopen(bad.c_str(), "wb");
    std::fputs("\x89PNG but nothing more", out);
    std::fclose(out);
    TEntity* parent = TSprite::CreateSprite(nullptr);
    // One name is missing and the other is found but cannot be decoded. Both must still give a
    // sprite with its parent and one surface.
    for (const std::string& file : {std::string("no_such_sprite.png"), bad.string()}) {
        TSprite* s = LoadSprite(file, 1, parent);
        ASSERT_NE(s, nullptr) << file;
        EXPECT_EQ(s->parent, parent);
        EXPECT_EQ(s->brush->no_texs, 0) << file;
        EXPECT_EQ(s->brush->tex[0].get(), nullptr) << file;
        EXPECT_EQ(s->brush->blend, 3);
        EXPECT_EQ(s->CountSurfaces(), 1);
    }
    std::filesystem::remove(bad);
}

}  // namespace
