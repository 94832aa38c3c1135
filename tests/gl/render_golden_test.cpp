// One small lit, textured, fogged scene compared with a reviewed image the
// engine drew itself (tests/gl/golden/lit_scene.png). Rasterisers differ in
// the last bit and at edges, so the comparison allows a small difference per
// pixel and a few edge pixels beyond it.
//
// When the image is missing the test writes it and fails: look at it, and
// commit it once it shows what the scene describes.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/commands/appearance_commands.h"
#include "engine/commands/camera_commands.h"
#include "engine/commands/entity_commands.h"
#include "engine/commands/global_commands.h"
#include "engine/commands/light_commands.h"
#include "engine/commands/mesh_commands.h"
#include "engine/commands/render_commands.h"
#include "engine/commands/sprite_commands.h"
#include "engine/global.h"
#include "platform/image.h"
#include "tests/gl/gl_fixture.h"
#include "tests/gl/render_scene.h"

namespace {

// Draws a fixed scene into a 160 x 120 viewport and compares the pixels with a stored PNG.
// BuildScene sets up camera, lights and three objects; the test then renders, reads the frame back
// and flips it to the row order of the file. WritePng runs when no stored image exists, otherwise
// the image is loaded, converted to the frame's pixel layout and compared by colour channel. The
// viewport, the readback and the PNG share the same two size constants, so changing them calls for
// a new image.
constexpr int kWidth = 160, kHeight = 120;

class RenderGoldenTest : public GLTest {
protected:
    void TearDown() override { TEntity::FreeEntities(*TEntity::entity_list); }
};

// An 8 x 8 checker of orange and pale blue texels.
TTexture* CheckerTexture() {
    TTexture::ClearTextureFilters();
    TTexture* t = TTexture::CreateTexture(8, 8, 1, 1, nullptr);
    std::vector<unsigned char> texels(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            unsigned char* p = &texels[(y * 8 + x) * 4];
            // Integer halving makes each check 2 x 2 texels: texel (2, 0) gives 1 + 0, odd and
            // orange, while (2, 2) gives 1 + 1, even and pale blue.
            const bool odd = ((x / 2) + (y / 2)) % 2 != 0;
            p[0] = odd ? 255 : 160;
            p[1] = odd ? 140 : 200;
            p[2] = odd ? 0 : 255;
            p[3] = 255;
        }
    // The upload below acts on whichever texture is bound, and replaces texels in storage that
    // must already exist.
    glBindTexture(GL_TEXTURE_2D, t->gltex[0]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return t;
}

void BuildScene() {
    TCamera* cam = CreateCamera();
    CameraViewport(cam, 0, 0, kWidth, kHeight);
    CameraClsColor(cam, 30, 30, 60);
    CameraFogMode(cam, 1);
    CameraFogRange(cam, 5, 14);
    // Same colour as the clear colour, so fogged objects fade into the background.
    CameraFogColor(cam, 30, 30, 60);
    AmbientLight(40, 40, 40);

    TLight* sun = CreateLight(1);
    RotateEntity(sun, 30, -40, 0);
    LightColor(sun, 255, 255, 230);
    TLight* lamp = CreateLight(2);
    PositionEntity(lamp, 2, 2, 3);
    LightColor(lamp, 255, 60, 60);
    LightRange(lamp, 6);

    TMesh* cube = CreateCube();
    PositionEntity(cube, -1.6f, 0, 6);
    RotateEntity(cube, 25, 35, 0);
    EntityTexture(cube, CheckerTexture(), 0, 0);

    TMesh* sphere = CreateSphere(16);
    PositionEntity(sphere, 1.8f, -0.3f, 9);
    EntityColor(sphere, 80, 200, 120);
    EntityShininess(sphere, 0.8f);

    TSprite* sprite = CreateSprite();
    PositionEntity(sprite, 0.2f, 1.3f, 5);
    ScaleSprite(sprite, 0.6f, 0.4f);
    RotateSprite(sprite, 20);
    EntityColor(sprite, 255, 230, 90);
    // Partly transparent, so the image covers blending as well as opaque drawing.
    EntityAlpha(sprite, 0.7f);
}

// Expects top-down RGBA rows, kWidth * kHeight * 4 bytes in all. Returns false when the file
// cannot be opened or libpng reports an error.
bool WritePng(const std::string& path, const std::vector<unsigned char>& rgba) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handler given, libpng reports a failure by jumping back here, so this must be
    // set before the writing calls below. The branch then frees the structs and closes the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kHeight; ++y)
        png_write_row(png, const_cast<unsigned char*>(&rgba[static_cast<size_t>(y) * kWidth * 4]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    return true;
}

TEST_F(RenderGoldenTest, LitTexturedFoggedSceneMatchesTheReviewedImage) {
    BuildScene();
    RenderWorld();
    ASSERT_EQ(DrainGLErrors(), "");

    // Read bottom-up, turned into top-down rows like the image file.
    std::vector<unsigned char> bottom_up = ReadRect(0, 0, kWidth, kHeight);
    std::vector<unsigned char> frame(bottom_up.size());
    const size_t row = static_cast<size_t>(kWidth) * 4;
    // Row 0 of the frame comes from row 119 of the readback, at byte 119 * 640 = 76160.
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(&bottom_up[(kHeight - 1 - y) * row], row, &frame[y * row]);
    // Alpha read from the framebuffer is not part of the picture; 255 makes a written PNG opaque.
    for (size_t i = 3; i < frame.size(); i += 4) frame[i] = 255;

    const std::string golden = std::string(NORRIX_SOURCE_DIR) + "/tests/gl/golden/lit_scene.png";
    if (!std::filesystem::exists(golden)) {
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
        ASSERT_TRUE(WritePng(golden, frame));
        // FAIL returns from the test, so a frame is not compared with the image it has just
        // written.
        FAIL() << "wrote " << golden << ": review it by eye";
    }
    std::string why;
    Ref<TPixmap> image = LoadImagePixels(golden, &why);
    ASSERT_TRUE(image) << why;
    ASSERT_EQ(image->width, kWidth);
    ASSERT_EQ(image->height, kHeight);
    // Gives four bytes per pixel in RGBA order, so that channel c means the same in both images.
    Ref<TPixmap> rgba = image->Convert(PF_RGBA8888);

    // The limit for off is 19200 / 100 = 192 pixels; worst serves just the failure message.
    int off = 0, worst = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const unsigned char* want = rgba->PixelPtr(x, y);
            const unsigned char* got = &frame[y * row + x * 4];
            int d = 0;
            // A pixel's difference is its largest channel difference, not the sum: channels off by
            // 5, 2 and 6 give 6, which still passes.
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(want[c]) - int(got[c])));
            worst = std::max(worst, d);
            if (d > 6) ++off;
        }
    // Up to 1% of the pixels (edges) may differ by more than 6 of 255.
    EXPECT_LE(off, kWidth * kHeight / 100) << "worst difference " << worst;
}

}  // namespace
