// Textures with a real context: uploads read back with glGetTexImage, mipmap
// chains, animation cells, cube faces, copies from the back buffer, sharing,
// freeing, and damaged files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/commands/appearance_commands.h"
#include "engine/commands/brush_commands.h"
#include "engine/commands/camera_commands.h"
#include "engine/commands/render_commands.h"
#include "engine/commands/texture_commands.h"
#include "engine/global.h"
#include "engine/material/texture_upload.h"
#include "platform/error.h"
#include "platform/gl.h"
#include "tests/gl/gl_fixture.h"
#include "tests/gl/render_scene.h"
#include "tests/image_fixtures.h"

using fixtures::Bytes;
using fixtures::Rgba;

namespace {

// Loads, creates, shares and frees textures, then checks the outcome in the GL objects as well as
// in the engine's fields. The fixture starts each test with an emptied texture list, a filter
// carrying flags 9, a temporary working folder and a hook that gathers debug lines in log_. Tests
// write images into that folder, load them by relative name and read the pixels back into an
// Image. Where a test needs its flags taken exactly as given, it clears the filters first.
// Teardown fails a test that leaves a GL error pending.
struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // Four bytes a pixel, row after row: in a 32-wide image, At(5, 31) starts at byte (31 * 32 +
    // 5) * 4 = 3988. The index is not checked, so x and y must lie inside the image.
    Rgba At(int x, int y) const {
        const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// Reads whatever is bound, so the caller binds first; for a cube map it binds GL_TEXTURE_CUBE_MAP
// and passes one face as the target. A level that does not exist reports width 0, which leaves
// rgba empty and skips the read; tests use that width to show that a level is absent.
Image ReadTexture(GLenum target, GLint level = 0) {
    Image img;
    glGetTexLevelParameteriv(target, level, GL_TEXTURE_WIDTH, &img.width);
    glGetTexLevelParameteriv(target, level, GL_TEXTURE_HEIGHT, &img.height);
    img.rgba.resize(static_cast<std::size_t>(img.width) * img.height * 4);
    // At assumes rows without gaps. A pack row length left over from other code would spread them
    // out and every row after the first would be misread.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    if (!img.rgba.empty()) glGetTexImage(target, level, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    return img;
}

// Each animation frame is a GL texture of its own, so the frame number picks a name from gltex.
// The frame stays bound to GL_TEXTURE_2D afterwards. Cube maps cannot be read this way.
Image ReadFrame(TTexture* t, int frame, GLint level = 0) {
    glBindTexture(GL_TEXTURE_2D, t->gltex[static_cast<std::size_t>(frame)]);
    return ReadTexture(GL_TEXTURE_2D, level);
}

bool Same(Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Every pixel tells where it came from: x and y in red and green, a cell tag
// in blue.
Rgba Coded(int x, int y) {
    // Pixel (130, 70) becomes red 130, green 70 and blue 2 * 16 + 1 = 33. Coordinates must stay
    // below 256 to survive the cast to a byte, which is why the sheets are at most 256 wide or
    // high.
    return {static_cast<unsigned char>(x), static_cast<unsigned char>(y),
            static_cast<unsigned char>((x / 64) * 16 + (y / 64)), 255};
}

class TextureTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // The loop runs over a snapshot because FreeTexture takes each texture out of tex_list.
        // Textures left by an earlier test would upset the list counts checked here.
        for (const Ref<TTexture>& t : TTexture::tex_list->Snapshot()) t->FreeTexture();
        ClearTextureFilters();
        // Filter flags are added to the caller's: a load with flags 1 ends up with 1 | 9 = 9, so
        // it gets mipmaps without asking for flag 8.
        TextureFilter("", 9);
        cd_ = std::make_unique<fixtures::ChangeDir>(dir_.path());
        // The previous hook is kept because the new one captures this fixture and must be replaced
        // before the fixture is destroyed.
        old_hook_ = SetDebugLogHook([this](const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override {
        SetDebugLogHook(old_hook_);
        // The working folder is changed back while dir_ still exists, since dir_ is destroyed only
        // with the fixture.
        cd_.reset();
        EXPECT_EQ(DrainGLErrors(), "");
    }

    void Write(const std::string& name, const Bytes& bytes) { fixtures::WriteFile(dir_ / name, bytes); }
    std::string WritePNG(const std::string& name, int w, int h,
                         const fixtures::PixelFn& px = fixtures::Gradient, bool alpha = false) {
        Write(name, fixtures::MakePNG(w, h, px, alpha));
        return name;
    }

    fixtures::TempDir dir_;
    std::unique_ptr<fixtures::ChangeDir> cd_;
    DebugLogHook old_hook_;
    std::vector<std::string> log_;
};

// Sides go up to the next power of two, 100 x 60 to 128 x 64. Halving 128 down to 1 takes seven
// steps, so CountMipmaps leaves out the base level and the valid levels are 0 to 7. The shorter
// side stops at 1 instead of reaching 0, and levels outside the range report size 0.
TEST_F(TextureTest, DefaultFilterGivesAMipmapChain) {
    WritePNG("a.png", 100, 60);
    TTexture* t = LoadTexture("a.png", 1);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->flags, 9);
    EXPECT_EQ(TextureWidth(t), 128);
    EXPECT_EQ(TextureHeight(t), 64);
    EXPECT_EQ(t->CountMipmaps(), 7);
    EXPECT_EQ(t->MipmapWidth(2), 32);
    EXPECT_EQ(t->MipmapHeight(7), 1);
    EXPECT_EQ(t->MipmapWidth(8), 0);
    EXPECT_EQ(t->MipmapWidth(-1), 0);
    for (int level = 0; level <= 7; ++level) {
        const Image img = ReadFrame(t, 0, level);
        EXPECT_EQ(img.width, t->MipmapWidth(level)) << level;
        EXPECT_EQ(img.height, t->MipmapHeight(level)) << level;
    }

    // Without the filter the same call means flags 1 instead of 9. The file is therefore not
    // shared with the first load, and level 1 was never made.
    ClearTextureFilters();
    TTexture* plain = LoadTexture("a.png", 1);
    ASSERT_TRUE(plain);
    EXPECT_NE(plain, t);
    EXPECT_EQ(plain->flags, 1);
    EXPECT_EQ(plain->CountMipmaps(), 0);
    EXPECT_EQ(ReadFrame(plain, 0, 1).width, 0);
}

TEST_F(TextureTest, AnimationCellsAreCutInPlaceAndWrap) {
    WritePNG("wide.png", 256, 64, Coded);
    WritePNG("tall.png", 64, 256, Coded);
    WritePNG("square.png", 128, 128, Coded);
    // Cells are numbered from the left, then downwards, and wrap at the end of the sheet. The 128
    // x 128 sheet has four cells: starting at 3, the frames are cells 3, 0 and 1, and a start of 9
    // means 9 mod 4 = 1, the cell at (64, 0).
    struct Case {
        const char* file;
        int first, count;
        std::vector<std::pair<int, int>> cells;  // top-left corner of each frame
    };
    const Case cases[] = {
        {"wide.png", 1, 3, {{64, 0}, {128, 0}, {192, 0}}},
        {"tall.png", 2, 2, {{0, 128}, {0, 192}}},
        // Past the last cell the frames start again at the top.
        {"square.png", 3, 3, {{64, 64}, {0, 0}, {64, 0}}},
        {"square.png", 9, 1, {{64, 0}}},
    };
    ClearTextureFilters();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " from " + std::to_string(c.first));
        GLint row_length = -1;
        TTexture* t = TTexture::LoadAnimTexture(c.file, 1, 64, 64, c.first, c.count);
        ASSERT_TRUE(t);
        // Cutting cells straight out of the sheet needs an unpack row length. If it stayed set,
        // later uploads of other widths would read the wrong pixels.
        glGetIntegerv(GL_UNPACK_ROW_LENGTH, &row_length);
        EXPECT_EQ(row_length, 0);  // left as found
        ASSERT_EQ(t->no_frames, c.count);
        ASSERT_EQ(t->gltex.size(), static_cast<std::size_t>(c.count));
        for (int j = 0; j < c.count; ++j) {
            const Image img = ReadFrame(t, j);
            ASSERT_EQ(img.width, 64);
            ASSERT_EQ(img.height, 64);
            const auto [cx, cy] = c.cells[static_cast<std::size_t>(j)];
            // The four corners catch a cell cut one pixel off in any direction, since Coded gives
            // neighbouring pixels different colours.
            for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}, {17, 40}})
                EXPECT_TRUE(Same(img.At(x, y), Coded(cx + x, cy + y)))
                    << "frame " << j << " at " << x << "," << y;
        }
        // Frame layout does not prevent sharing. Were the first square.png texture still listed,
        // the second square.png case would get it back with three frames instead of one.
        t->FreeTexture();
    }
}

TEST_F(TextureTest, FrameLayoutsThatDoNotFitAreRefused) {
    WritePNG("strip.png", 128, 64);
    struct Case {
        int fw, fh, first, count;
    };
    // Each row breaks one rule for the 128 x 64 strip: a frame side of zero or less, a frame
    // larger than the image, a negative first frame, or a count below one.
    const Case cases[] = {
        {0, 64, 0, 1}, {64, 0, 0, 1}, {256, 64, 0, 1}, {64, 65, 0, 1},
        {-64, 64, 0, 1}, {64, 64, -1, 1}, {64, 64, 0, 0}, {64, 64, 0, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fw) + " x " + std::to_string(c.fh) + " from " +
                     std::to_string(c.first) + " count " + std::to_string(c.count));
        log_.clear();
        EXPECT_FALSE(LoadAnimTexture("strip.png", 1, c.fw, c.fh, c.first, c.count));
        EXPECT_EQ(TTexture::tex_list->Count(), 0);
        ASSERT_EQ(log_.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test and the reason that follows the file name may vary.
        EXPECT_EQ(log_[0].rfind("ERROR: Cannot load texture: strip.png", 0), 0u) << log_[0];
    }
    // The same file with a layout that fits still loads, so the refusals came from the numbers and
    // not from the image.
    EXPECT_TRUE(LoadAnimTexture("strip.png", 1, 64, 64, 0, 2));
}

TEST_F(TextureTest, CubeStripFacesInOrder) {
    const Rgba colours[6] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                             {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
    WritePNG("cube.png", 384, 64, [&](int x, int) { return colours[x / 64]; });
    // Entry i is the face that must receive strip position i, with position 0 covering columns 0
    // to 63. The strip's order differs from the order of GL's face constants, so the two cannot be
    // converted by adding an offset.
    const GLenum faces[6] = {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
                             GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
                             GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y};
    // Flag 128 selects the cube loader. Flag 8 is given too, yet a cube map reports no mipmaps.
    TTexture* t = LoadTexture("cube.png", 128 | 8);
    ASSERT_TRUE(t);
    EXPECT_EQ(TextureWidth(t), 64);
    EXPECT_EQ(t->no_frames, 1);
    EXPECT_EQ(t->CountMipmaps(), 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, t->gltex[0]);
    for (int i = 0; i < 6; ++i) {
        const Image img = ReadTexture(faces[i]);
        ASSERT_EQ(img.width, 64) << i;
        EXPECT_TRUE(Same(img.At(0, 0), colours[i])) << "strip position " << i;
        EXPECT_TRUE(Same(img.At(63, 63), colours[i])) << "strip position " << i;
    }

    // Faces that are not square are made square; a strip too narrow for six
    // faces gives nothing.
    WritePNG("oblong.png", 6 * 32, 64);
    // 192 / 6 gives faces 32 wide and 64 high, and the longer side sets the size of the square.
    TTexture* oblong = LoadTexture("oblong.png", 128);
    ASSERT_TRUE(oblong);
    glBindTexture(GL_TEXTURE_CUBE_MAP, oblong->gltex[0]);
    for (GLenum face : faces) {
        const Image img = ReadTexture(face);
        EXPECT_EQ(img.width, 64);
        EXPECT_EQ(img.height, 64);
    }
    WritePNG("narrow.png", 5, 64);
    // Counted before the failing load, because the two cube maps above are still listed. A width
    // of 5 divided by 6 leaves faces 0 wide, and the refusal must not leave an entry behind.
    const int listed = TTexture::tex_list->Count();
    EXPECT_FALSE(LoadTexture("narrow.png", 128));
    EXPECT_EQ(TTexture::tex_list->Count(), listed);

    TTexture* made = TTexture::CreateCubeMapTexture(32, 16, 128);
    ASSERT_TRUE(made);
    EXPECT_EQ(TextureWidth(made), 32);
    EXPECT_EQ(TextureHeight(made), 32);
}

TEST_F(TextureTest, BackBufferToTexCopiesTheTopLeftCorner) {
    // Top half of the window green, the rest red, so the copy's rows show
    // which end of the window it came from.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // GL counts scissor rows from the bottom, so this box covers the top 16 rows of the window.
    // The 32-row copy then splits evenly: rows 0 to 15 are red, rows 16 to 31 green.
    glScissor(0, TGlobal::graphics_height - 16, TGlobal::graphics_width, 16);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    TTexture* t = CreateTexture(32, 32, 1);
    ASSERT_TRUE(t);
    BackBufferToTex(t, 0, 0);
    Image img = ReadFrame(t, 0);
    ASSERT_EQ(img.width, 32);
    EXPECT_TRUE(Same(img.At(5, 0), Rgba{255, 0, 0, 255}));   // the bottom row of the copy
    EXPECT_TRUE(Same(img.At(5, 31), Rgba{0, 255, 0, 255}));  // the window's top row
    EXPECT_TRUE(Same(img.At(5, 15), Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(Same(img.At(5, 16), Rgba{0, 255, 0, 255}));
    BackBufferToTex(t, 0, 5);  // no such frame: nothing happens

    TTexture* cube = TTexture::CreateCubeMapTexture(16, 16, 128);
    ASSERT_TRUE(cube);
    // There is no face 6, so this copy must change nothing. The loop below relies on GL's six face
    // constants being consecutive to check that every face is still blank.
    SetCubeFace(cube, 6);
    BackBufferToTex(cube, 0, 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube->gltex[0]);
    for (GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X; face <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z; ++face)
        EXPECT_TRUE(Same(ReadTexture(face).At(0, 0), Rgba{0, 0, 0, 0})) << face;
    // Strip position 4 is +Y, but face number 4 here is -Y, so the two numberings must not be
    // mixed. A 16-row copy lies wholly in the green band, and +Y has to stay blank.
    SetCubeFace(cube, 4);  // copies into -Y
    BackBufferToTex(cube, 0, 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube->gltex[0]);
    EXPECT_TRUE(Same(ReadTexture(GL_TEXTURE_CUBE_MAP_NEGATIVE_Y).At(0, 15), Rgba{0, 255, 0, 255}));
    EXPECT_TRUE(Same(ReadTexture(GL_TEXTURE_CUBE_MAP_POSITIVE_Y).At(0, 15), Rgba{0, 0, 0, 0}));
}

TEST_F(TextureTest, CreatedTexturesStartBlankAndFreeDeletesTheNames) {
    // 20 x 10 becomes 32 x 16, and five halvings take 32 down to 1. Flag 8 applies to each of the
    // three frames.
    TTexture* t = CreateTexture(20, 10, 8, 3);
    ASSERT_TRUE(t);
    EXPECT_EQ(TextureWidth(t), 32);
    EXPECT_EQ(TextureHeight(t), 16);
    EXPECT_EQ(t->no_frames, 3);
    EXPECT_EQ(t->CountMipmaps(), 5);
    for (int k = 0; k < 3; ++k) {
        const Image img = ReadFrame(t, k);
        for (unsigned char c : img.rgba) ASSERT_EQ(c, 0) << "frame " << k;
    }
    EXPECT_TRUE(TTexture::tex_list->Contains(t));
    EXPECT_EQ(t->TexInList(), nullptr);  // no file: never shared

    // The names are copied because freeing empties gltex, and they are needed afterwards to ask GL
    // whether the textures are gone.
    const std::vector<unsigned int> names = t->gltex;
    // The brush's reference is what keeps t usable after FreeTexture. The count of 1 below shows
    // that the brush is then the only holder, so the list has let go of it.
    Ref<TBrush> brush(CreateBrush());
    BrushTexture(brush, t, 2, 0);
    EXPECT_EQ(FreeTexture(t), nullptr);
    EXPECT_FALSE(TTexture::tex_list->Contains(t));
    for (unsigned int n : names) EXPECT_FALSE(glIsTexture(n)) << n;
    EXPECT_TRUE(t->gltex.empty());   // the brush still holds a valid object
    EXPECT_FALSE(t->pixmap);
    EXPECT_EQ(brush->tex[0]->RefCount(), 1);

    // A zero side or a frame count of zero gives null, not an empty texture.
    EXPECT_FALSE(CreateTexture(0, 16));
    EXPECT_FALSE(CreateTexture(16, 16, 1, 0));

    // Larger than the driver takes: scaled down to its limit, not refused by it.
    GLint max_size = 0;
    // One pixel over the limit would round up to a still larger power of two, so the size has to
    // be cut back. Both the reported width and the level GL holds must equal the limit.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    TTexture* wide = CreateTexture(max_size + 1, 2);
    ASSERT_TRUE(wide);
    EXPECT_EQ(TextureWidth(wide), max_size);
    EXPECT_EQ(ReadFrame(wide, 0).width, max_size);
}

TEST_F(TextureTest, PowerOfTwoSidesNeverOutgrowAPixmap) {
    // 8193 x 4097 fits a pixmap, but its power-of-two sides (16384 x 8192)
    // hold twice as many pixels as any pixmap may.
    Ref<TPixmap> image = TPixmap::Create(8193, 4097, PF_RGBA8888);
    ASSERT_TRUE(image);
    Ref<TPixmap> level = FitTextureLevel(image);
    ASSERT_TRUE(level);
    EXPECT_LE(static_cast<long long>(level->width) * level->height, kMaxPixmapPixels);
    // Pow2Size returning a side unchanged means that no rounding up is left to do, which could
    // otherwise push the level past the pixel limit again.
    EXPECT_EQ(TTexture::Pow2Size(level->width), level->width);
    EXPECT_EQ(TTexture::Pow2Size(level->height), level->height);
    EXPECT_EQ(level->width, 8192);  // the longer side gives way
    EXPECT_EQ(level->height, 8192);

    // A tall face: its square power-of-two side, 16384, is too large as well.
    Ref<TPixmap> face = SquareCubeFace(TPixmap::Create(16, 8193, PF_RGBA8888));
    ASSERT_TRUE(face);
    // Only the shape and the limit are fixed here; the test leaves open which smaller side is
    // chosen.
    EXPECT_EQ(face->width, face->height);
    EXPECT_LE(static_cast<long long>(face->width) * face->height, kMaxPixmapPixels);
}

TEST_F(TextureTest, ClearWorldFreesEveryTexture) {
    WritePNG("a.png", 8, 8);
    // The two loads of a.png use different flags so that they are not shared. Together the four
    // textures hold 1 + 4 + 2 + 1 = 8 GL names.
    std::vector<TTexture*> made = {LoadTexture("a.png", 1), LoadAnimTexture("a.png", 2, 4, 4, 0, 4),
                                   CreateTexture(8, 8, 1, 2), TTexture::CreateCubeMapTexture(4, 4, 128)};
    std::vector<unsigned int> names;
    for (TTexture* t : made) {
        ASSERT_TRUE(t);
        names.insert(names.end(), t->gltex.begin(), t->gltex.end());
    }
    // The names were gathered beforehand, because the pointers in made may no longer be valid
    // after this call.
    TGlobal::ClearWorld(0, 1, 1);
    EXPECT_EQ(TTexture::tex_list->Count(), 0);
    for (unsigned int n : names) EXPECT_FALSE(glIsTexture(n)) << n;
}

TEST_F(TextureTest, AlphaFromBrightnessAndBlackMask) {
    auto px = [](int x, int) { return x == 0 ? Rgba{0, 0, 0, 255} : Rgba{30, 60, 90, 255}; };
    WritePNG("alpha.png", 4, 4, px);
    ClearTextureFilters();
    TTexture* a = LoadTexture("alpha.png", 2);
    ASSERT_TRUE(a);
    Image img = ReadFrame(a, 0);
    // The expected 60 is the mean of 30, 60 and 90, and the black column gives 0.
    EXPECT_EQ(img.At(1, 1).a, 60);
    EXPECT_EQ(img.At(0, 1).a, 0);
    // With flag 4 added, the mask replaces the alpha from brightness: black becomes 0 and any
    // other colour 255, so the pixel that had 60 is now opaque.
    TTexture* m = LoadTexture("alpha.png", 2 | 4);
    ASSERT_TRUE(m);
    img = ReadFrame(m, 0);
    EXPECT_EQ(img.At(0, 2).a, 0);
    EXPECT_EQ(img.At(0, 2).r, 30);  // takes its neighbours' colour
    EXPECT_EQ(img.At(1, 2).a, 255);
    // An image with its own alpha keeps it under flag 2.
    WritePNG("own.png", 2, 2, [](int, int) { return Rgba{200, 200, 200, 77}; }, true);
    TTexture* own = LoadTexture("own.png", 2);
    ASSERT_TRUE(own);
    EXPECT_EQ(ReadFrame(own, 0).At(1, 1).a, 77);
}

TEST_F(TextureTest, SharingByFileAndSettings) {
    WritePNG("stone.png", 8, 8);
    std::filesystem::create_directory(dir_ / "other");
    fixtures::WriteFile(dir_ / "other/stone.png", fixtures::MakePNG(8, 8, fixtures::Gradient, false));
    TTexture* first = LoadTexture("stone.png", 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(TextureName(first), dir_.path() + "/stone.png");
    struct Case {
        const char* what;
        std::function<TTexture*()> load;
        bool shared;
    };
    // Shared means that the very same object comes back. In the last case no maps folder exists,
    // so the search falls back to the bare file name in the working folder and finds the first
    // texture's file.
    const Case cases[] = {
        {"equal settings", [] { return LoadTexture("stone.png", 1); }, true},
        {"other frames, equal settings", [] { return LoadAnimTexture("stone.png", 1, 4, 4, 0, 2); }, true},
        {"other flags", [] { return LoadTexture("stone.png", 2); }, false},
        {"same name in another folder", [] { return LoadTexture("other/stone.png", 1); }, false},
        {"the same file by its absolute name", [this] { return LoadTexture(dir_ / "stone.png", 1); }, true},
        {"a Windows path to it", [] { return LoadTexture("maps\\stone.png", 1); }, true},
    };
    for (const Case& c : cases) {
        TTexture* t = c.load();
        ASSERT_TRUE(t) << c.what;
        EXPECT_EQ(t == first, c.shared) << c.what;
    }
    // The shared load that asked for two 4 x 4 frames received this texture as it was; sharing
    // never cuts it again.
    EXPECT_EQ(first->no_frames, 1);

    // Changing the coordinate set leaves the texture shareable, while changing the blend takes it
    // out of reach of later plain loads.
    TextureCoords(first, 1);
    EXPECT_EQ(LoadTexture("stone.png", 1), first);
    TextureBlend(first, 3);
    TTexture* after_blend = LoadTexture("stone.png", 1);
    EXPECT_NE(after_blend, first);
    ScaleTexture(after_blend, 2, 4);
    // Scales are stored as reciprocals: 2 and 4 become 0.5 and 0.25. The changed texture no longer
    // matches a plain load either.
    EXPECT_EQ(after_blend->u_scale, 0.5f);
    EXPECT_EQ(after_blend->v_scale, 0.25f);
    EXPECT_NE(LoadTexture("stone.png", 1), after_blend);

    // Brushes from shared loads draw alike; from separate ones they do not.
    Ref<TBrush> b1(CreateBrush()), b2(CreateBrush()), b3(CreateBrush());
    // other/stone.png is still listed from the cases above, so both brushes get one object and
    // compare equal. b3 holds a texture from a different file.
    BrushTexture(b1, LoadTexture("other/stone.png", 1));
    BrushTexture(b2, LoadTexture("other/stone.png", 1));
    BrushTexture(b3, first);
    EXPECT_EQ(TBrush::CompareBrushes(b1, b2), 1);
    EXPECT_EQ(TBrush::CompareBrushes(b1, b3), 0);
}

TEST_F(TextureTest, EachSettingDecidesSharingOnItsOwn) {
    WritePNG("stone.png", 8, 8);
    // A change made to the texture loaded first, then the same load again:
    // file, flags (after the filters), blend, both scales, both offsets and
    // the angle decide; coordinate set and frame layout do not.
    struct Case {
        const char* what;
        std::function<TTexture*(TTexture* first)> change_and_load;
        bool shared;
    };
    const auto again = [] { return LoadTexture("stone.png", 1); };
    // Holds the texture handed to the loader beyond the end of the lambda; without a reference,
    // the object made by new could be lost or freed during the load.
    Ref<TTexture> given;
    // The flag cases turn on the result after the filters: 8 | 9 equals 1 | 9, so they share,
    // while the "sto" filter matches part of stone.png and makes 1 | 9 | 4 = 13, so they do not.
    const Case cases[] = {
        {"nothing", [&](TTexture*) { return again(); }, true},
        {"flags", [](TTexture*) { return LoadTexture("stone.png", 2); }, false},
        {"flags the filter makes equal", [](TTexture*) { return LoadTexture("stone.png", 8); },
         true},
        {"a filter's flags", [&](TTexture*) { TextureFilter("sto", 4); return again(); }, false},
        {"a filter that does not match",
         [&](TTexture*) { TextureFilter("wood", 4); return again(); }, true},
        {"blend", [&](TTexture* t) { TextureBlend(t, 3); return again(); }, false},
        {"u scale", [&](TTexture* t) { ScaleTexture(t, 2, 1); return again(); }, false},
        {"v scale", [&](TTexture* t) { ScaleTexture(t, 1, 2); return again(); }, false},
        {"u offset", [&](TTexture* t) { PositionTexture(t, 0.5f, 0); return again(); }, false},
        {"v offset", [&](TTexture* t) { PositionTexture(t, 0, 0.5f); return again(); }, false},
        {"angle", [&](TTexture* t) { RotateTexture(t, 30); return again(); }, false},
        {"coordinate set", [&](TTexture* t) { TextureCoords(t, 1); return again(); }, true},
        {"frame layout",
         [](TTexture*) { return LoadAnimTexture("stone.png", 1, 4, 4, 1, 3); }, true},
        // The settings of a texture handed in to be filled, as the B3D reader
        // hands them.
        {"a given texture with the same settings",
         [&](TTexture*) { return TTexture::LoadTexture("stone.png", 1, given = new TTexture); },
         true},
        {"a given texture with another blend",
         [&](TTexture*) {
             given = new TTexture;
             // The blend is set before the load because sharing compares the settings the given
             // texture already has.
             given->blend = 3;
             return TTexture::LoadTexture("stone.png", 1, given);
         },
         false},
    };
    for (const Case& c : cases) {
        // Every case starts again from an empty list and the default filter, or a setting changed
        // by the case before could decide the result.
        for (const Ref<TTexture>& t : TTexture::tex_list->Snapshot()) t->FreeTexture();
        ClearTextureFilters();
        TextureFilter("", 9);
        TTexture* first = LoadTexture("stone.png", 1);
        ASSERT_TRUE(first);
        TTexture* second = c.change_and_load(first);
        ASSERT_TRUE(second) << c.what;
        EXPECT_EQ(second == first, c.shared) << c.what;
        // The count catches a load that returns the right object but leaves an extra entry in the
        // list.
        EXPECT_EQ(TTexture::tex_list->Count(), c.shared ? 1 : 2) << c.what;
    }
    ClearTextureFilters();
    TextureFilter("", 9);
}

TEST_F(TextureTest, FindingFiles) {
    WritePNG("stone.png", 4, 4);
    std::filesystem::create_directory(dir_ / "sub");
    fixtures::WriteFile(dir_ / "sub/rock.png", fixtures::MakePNG(4, 4, fixtures::Gradient, false));
    struct Case {
        std::string asked, found;
        int result;
    };
    // Backslashes count as slashes. A path that exists is used as it stands; otherwise only its
    // last part is tried in the working folder. Subfolders are not searched, so elsewhere/rock.png
    // fails although sub/rock.png exists.
    const Case cases[] = {
        {"stone.png", "stone.png", 1},
        {"maps\\stone.png", "stone.png", 1},
        {"c:\\game\\maps/stone.png", "stone.png", 1},
        {"sub\\rock.png", "sub/rock.png", 1},
        {"elsewhere/rock.png", "rock.png", 0},
    };
    for (const Case& c : cases) {
        log_.clear();
        // FileFind rewrites its argument, even on failure, so it gets a copy and the case keeps
        // the name that was asked for.
        std::string name = c.asked;
        EXPECT_EQ(TTexture::FileFind(name), c.result) << c.asked;
        EXPECT_EQ(name, c.found) << c.asked;
        if (!c.result) {
            EXPECT_EQ(log_, std::vector<std::string>{"ERROR: Cannot find texture: " + c.found});
        }
    }
    // FileAbs works on the text alone: a.png's folder need not exist. A leading slash or a drive
    // letter marks a name as already absolute, and only its backslashes change.
    EXPECT_EQ(TTexture::FileAbs("a\\b.png"), dir_.path() + "/a/b.png");
    EXPECT_EQ(TTexture::FileAbs("/abs/b.png"), "/abs/b.png");
    EXPECT_EQ(TTexture::FileAbs("c:\\x\\b.png"), "c:/x/b.png");

    TTexture* t = LoadTexture("sub\\rock.png", 1);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->file, "sub/rock.png");
    EXPECT_EQ(TextureName(t), dir_.path() + "/sub/rock.png");
}

TEST_F(TextureTest, BadFilesGiveNullAndARepairedFileLoads) {
    const Bytes png = fixtures::MakePNG(16, 16, fixtures::Gradient, false);
    const Bytes jpeg = fixtures::MakeJPEG(32, 32, fixtures::Gradient);
    Bytes huge = fixtures::MakeBMP(4, 4, fixtures::Gradient);
    // Byte 21 is the top byte of the four-byte width that starts at offset 18, so the stored width
    // of 4 becomes 0x7f000004.
    huge[21] = 0x7f;  // width of about two billion
    Bytes random(3000);
    // A fixed formula gives the same bytes on every run: 7, 138, 13 and so on.
    for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<unsigned char>(i * 131 + 7);
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;  // null: the name is left missing
        const char* log_start;
    };
    const Case cases[] = {
        {"missing.png", nullptr, "ERROR: Cannot find texture: missing.png"},
        {"folder.png", [](const std::string& p) { std::filesystem::create_directory(p); },
         "ERROR: Cannot decode texture: folder.png: not a regular file"},
        {"empty.png", [](const std::string& p) { fixtures::WriteFile(p, {}); },
         "ERROR: Cannot decode texture: empty.png: empty file"},
        {"random.png", [&](const std::string& p) { fixtures::WriteFile(p, random); },
         "ERROR: Cannot decode texture: random.png: not a JPEG, PNG or BMP image"},
        {"cut.png", [&](const std::string& p) { fixtures::WriteFile(p, Bytes(png.begin(), png.begin() + 60)); },
         "ERROR: Cannot decode texture: cut.png: truncated PNG"},
        {"cut.jpg", [&](const std::string& p) { fixtures::WriteFile(p, Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)); },
         "ERROR: Cannot decode texture: cut.jpg: truncated JPEG"},
        {"huge.bmp", [&](const std::string& p) { fixtures::WriteFile(p, huge); },
         "ERROR: Cannot decode texture: huge.bmp: BMP size"},
        {"cmyk.jpg", [](const std::string& p) { fixtures::WriteFile(p, fixtures::MakeJPEG(8, 8, fixtures::Gradient, 4)); },
         "ERROR: Cannot decode texture: cmyk.jpg: CMYK JPEG is not supported"},
    };
    GLuint before = 0;
    // This name stays allocated through the failing loads. If one of them made a texture name and
    // kept it, the name drawn afterwards would not be the next number.
    glGenTextures(1, &before);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.make) c.make(dir_ / c.name);
        // Flag 1 goes through the flat loader and 128 through the cube loader; both must fail with
        // the same single log line.
        for (int flags : {1, 128}) {
            log_.clear();
            EXPECT_FALSE(LoadTexture(c.name, flags));
            EXPECT_EQ(TTexture::tex_list->Count(), 0);
            ASSERT_EQ(log_.size(), 1u);
            EXPECT_EQ(log_[0].rfind(c.log_start, 0), 0u) << log_[0];
        }
    }
    GLuint after = 0;
    glGenTextures(1, &after);
    EXPECT_EQ(after, before + 1);  // no name was made for any of them
    glDeleteTextures(1, &before);
    glDeleteTextures(1, &after);

    // Repaired files load, and are not confused with the failures before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // One of the names is a folder, which a plain file write could not replace.
        std::filesystem::remove_all(dir_ / c.name, ec);
        // PNG bytes are written even under the .jpg and .bmp names, so these loads pass only if
        // the format is told from the contents and not from the extension.
        fixtures::WriteFile(dir_ / c.name, png);
        TTexture* t = LoadTexture(c.name, 1);
        ASSERT_TRUE(t);
        EXPECT_EQ(TextureWidth(t), 16);
    }
}

TEST_F(TextureTest, RealSampleTextureUploads) {
    const std::string path = fixtures::SampleMedium("particle.bmp", dir_.path());
    if (path.empty()) GTEST_SKIP() << "Irrlicht sample media are not installed";
    ClearTextureFilters();
    TTexture* t = LoadTexture("particle.bmp", 1);
    ASSERT_TRUE(t);
    EXPECT_EQ(TextureWidth(t), 128);  // 87 x 91 raised to powers of two
    EXPECT_EQ(TextureHeight(t), 128);
    // The pixmap keeps the image's own size; only the uploaded level is scaled to 128.
    EXPECT_EQ(t->pixmap->width, 87);
    const Image img = ReadFrame(t, 0);
    // The centre of the sprite is its brightest part, the corners black.
    EXPECT_GT(img.At(64, 64).r, 240);
    EXPECT_EQ(img.At(0, 0).r, 0);
}

// Flag 128 given through a filter does not make a cube map (only the
// caller's flags choose the loader), and a cube map created with flags
// without 128 is a cube map still: the draw and the copy from the back
// buffer use the target the texture really has.
TEST_F(TextureTest, TheTargetFollowsWhatTheTextureIs) {
    TCamera* cam = TCamera::CreateCamera(nullptr);
    CameraClsColor(cam, 0, 0, 255);
    TextureFilter("_cube", 128);
    WritePNG("sky_cube.png", 8, 8, [](int, int) { return Rgba{0, 255, 0, 255}; });
    TTexture* flat = LoadTexture("sky_cube.png", 1);
    ASSERT_TRUE(flat);
    // 1 | 9 | 128 = 137: the flag is recorded, but the texture was loaded as a flat one, so
    // IsCubeMap cannot be answered from flags.
    EXPECT_EQ(flat->flags, 137);
    EXPECT_EQ(flat->IsCubeMap(), false);
    TTexture* cube = TTexture::CreateCubeMapTexture(32, 32, 1);
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->flags, 1);
    EXPECT_EQ(cube->IsCubeMap(), true);

    TMesh* mesh = TMesh::CreateMesh(nullptr);
    TSurface* left = AddSquare(mesh, -2, 0, 10, 1.5f);
    TSurface* right = AddSquare(mesh, 2, 0, 10, 1.5f);
    EntityFX(mesh, 1);
    left->brush->BrushTexture(flat, 0, 0);
    right->brush->BrushTexture(cube, 0, 0);
    RenderWorld();
    // Binding a texture to a target other than the one it was made with is a GL error, so a draw
    // that chose the target from flags would show up here.
    EXPECT_EQ(DrainGLErrors(), "");
    EXPECT_TRUE(Near(ReadPixel(PixelX(-2, 10), 240), 0, 255, 0));
    // The blank cube map modulates to black over the blue background.
    EXPECT_TRUE(Near(ReadPixel(PixelX(2, 10), 240), 0, 0, 0));

    // The copy has to choose its target in the same way, with both textures carrying misleading
    // flags.
    BackBufferToTex(flat, 0, 0);
    BackBufferToTex(cube, 0, 0);
    EXPECT_EQ(DrainGLErrors(), "");
    // The camera and mesh are freed here because this fixture's teardown does not free entities.
    TEntity::FreeEntities(*TEntity::entity_list);
}

}  // namespace
