/*
 * Exercises engine-wide calls against the live OpenGL context: polygon mode, repeated set-up, the
 * hand-over between the engine and the 2D layer, the hardware report, text, frame pacing and
 * clearing the world. The tests share one window, and with it the context's state, its stacks and
 * the engine's lists. The exact stack depths and entity counts therefore presuppose what earlier
 * tests left, so a new test should end with balanced stacks and no entities of its own.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "collision/pick.h"
#include "engine/diagnostics/hardware_info.h"
#include "engine/norrix.h"
#include "engine/scene/entity.h"
#include "platform/debug_text.h"
#include "platform/gl.h"
#include "platform/window.h"
#include "tests/gl/gl_fixture.h"

namespace {

class GlobalTest : public GLTest {};

TEST_F(GlobalTest, WireframeSwitchesFrontFacesOnly) {
    // OpenGL returns two values here, the front mode first and the back mode second.
    GLint mode[2];
    Wireframe(1);
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_LINE);
    EXPECT_EQ(mode[1], GL_FILL);
    Wireframe(0);
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);
    EXPECT_EQ(mode[1], GL_FILL);
    EXPECT_EQ(DrainGLErrors(), "");
}

TEST_F(GlobalTest, RepeatedGraphics3DKeepsTheContextAndStacksBalanced) {
    int filters = TTexture::tex_filter_list->Count();
    Graphics3D(640, 480, 16, 2, 60);
    EXPECT_EQ(DrainGLErrors(), "");
    EXPECT_EQ(TTexture::tex_filter_list->Count(), filters + 1);
    // One more saved level each: the color matrix is not pushed without the
    // imaging subset, so the texture stack is pushed once per call.
    EXPECT_EQ(GetInt(GL_ATTRIB_STACK_DEPTH), 2);
    // Matrix stacks start at depth 1 and attribute stacks at 0, so two saved levels read 3 here
    // and 2 above.
    EXPECT_EQ(GetInt(GL_TEXTURE_STACK_DEPTH), 3);
    EXPECT_EQ(GetInt(GL_MODELVIEW_STACK_DEPTH), 3);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    // Handing over once gives back the level the second call saved, which
    // held the engine's own state.
    BeginTolv2D();
    // The stacks are back to one saved level, the depth that the other tests in this process count
    // on.
    EXPECT_EQ(GetInt(GL_ATTRIB_STACK_DEPTH), 1);
    EXPECT_EQ(GetInt(GL_TEXTURE_STACK_DEPTH), 2);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(DrainGLErrors(), "");
}

TEST_F(GlobalTest, HandOverRestoresThe2DLayerAndTakesTheStateBack) {
    // Gives up the single saved level, so the attribute stacks are empty and the matrix stacks
    // hold just their base entry.
    BeginTolv2D();
    EXPECT_EQ(GetInt(GL_ATTRIB_STACK_DEPTH), 0);
    EXPECT_EQ(GetInt(GL_CLIENT_ATTRIB_STACK_DEPTH), 0);
    EXPECT_EQ(GetInt(GL_MODELVIEW_STACK_DEPTH), 1);
    EXPECT_EQ(GetInt(GL_PROJECTION_STACK_DEPTH), 1);
    EXPECT_EQ(GetInt(GL_TEXTURE_STACK_DEPTH), 1);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_FLOAT_EQ(projection[0], 2.0f / 640);   // window pixels
    EXPECT_FLOAT_EQ(projection[5], -2.0f / 480);  // origin top left

    // A change made on the 2D side. EndTolv2D has to bring back the engine's own setting, which is
    // checked as off below.
    glEnable(GL_TEXTURE_2D);
    EndTolv2D();
    EXPECT_EQ(GetInt(GL_ATTRIB_STACK_DEPTH), 1);
    EXPECT_EQ(GetInt(GL_MODELVIEW_STACK_DEPTH), 2);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(GetInt(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(DrainGLErrors(), "");
}

TEST_F(GlobalTest, DisplayInfoWritesTheReport) {
    char tmpl[] = "/tmp/norrix_report_XXXXXX";
    // mkdtemp writes the final name over the X characters, hence the writable array.
    std::string dir = mkdtemp(tmpl);
    std::string previous = std::filesystem::current_path();
    // The report goes to a relative file name, so the working directory decides where it lands. It
    // is put back before the folder is removed.
    std::filesystem::current_path(dir);
    THardwareInfo::DisplayInfo(1);
    std::ifstream in("NorrixLog.txt", std::ios::binary);
    std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);

    // rfind with position 0 can match at the very start alone, which makes this a prefix test.
    EXPECT_EQ(report.rfind("Norrix Hardwareinfo:\r\n\r\nVendor:         " + THardwareInfo::gl_vendor + "\r\n", 0), 0u);
    EXPECT_NE(report.find("\r\nRenderer:       " + THardwareInfo::gl_renderer + "\r\n"), std::string::npos);
    EXPECT_NE(report.find("\r\nMax Lights:        " + std::to_string(THardwareInfo::gl_max_lights) + "\r\n"),
              std::string::npos);
    EXPECT_NE(report.find("\r\nGL_ARB_vertex_buffer_object\r\n"), std::string::npos);
    // The ending has 13 characters: 2 for each line break and 9 for the text. The console form
    // below uses single newlines, which makes 11.
    EXPECT_EQ(report.substr(report.size() - 13), "\r\n- Ready -\r\n");
    EXPECT_GT(THardwareInfo::max_tex_units, 1);
    EXPECT_GE(THardwareInfo::gl_max_lights, 8);
    EXPECT_FALSE(THardwareInfo::gl_vendor.empty());

    testing::internal::CaptureStdout();
    THardwareInfo::DisplayInfo(0);
    std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(console.rfind("Norrix Hardwareinfo:\n\nVendor:         ", 0), 0u);
    EXPECT_EQ(console.substr(console.size() - 11), "\n- Ready -\n");
}

TEST_F(GlobalTest, TextDrawsItsGlyphsWhateverStateWasLeft) {
    glClearColor(0, 0, 0, 1);
    // glClear is confined to the scissor box, so the test is switched off to blacken the whole
    // buffer.
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // State a surface might leave behind: every one of these would hide the text.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glDepthFunc(GL_NEVER);
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    // With linear fog from -2 to -1, a fragment at distance 0 gets the factor (-1 - 0) / (-1 + 2)
    // = -1. That clamps to 0, which means pure fog colour, here black.
    glFogf(GL_FOG_START, -2);
    glFogf(GL_FOG_END, -1);
    GLfloat black[4] = {0, 0, 0, 1};
    glFogfv(GL_FOG_COLOR, black);
    glBlendFunc(GL_ZERO, GL_ZERO);
    glEnable(GL_ALPHA_TEST);
    // The texture goes on unit 1, so resetting unit 0 alone would still leave the glyphs darkened.
    glActiveTexture(GL_TEXTURE1);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    unsigned char dark[4] = {0, 0, 0, 0};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, dark);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 1, 10);
    glColor4f(0, 0, 0, 0);

    const int x = 40, y = 100;
    Text(x, y, "H#");

    glDisable(GL_SCISSOR_TEST);
    int wrong = 0, lit = 0;
    for (int c = 0; c < 2; ++c) {
        const unsigned char* glyph = DebugFontGlyph(c == 0 ? 'H' : '#');
        for (int row = 0; row < kDebugFontHeight; ++row)
            for (int bit = 0; bit < kDebugFontWidth; ++bit) {
                // The top bit is the leftmost pixel: bit 0 tests 0x80 and bit 3 tests 0x10.
                bool on = glyph[row] & (0x80 >> bit);
                Pixel p = ReadPixel(x + c * kDebugFontWidth + bit, y + row);
                bool white = p.r == 255 && p.g == 255 && p.b == 255;
                bool black_pixel = p.r == 0 && p.g == 0 && p.b == 0;
                lit += on;
                // Lit pixels must be pure white and the rest pure black, so stray pixels inside a
                // cell count as errors as well as missing ones.
                if (on ? !white : !black_pixel) ++wrong;
            }
    }
    // Guards the comparison itself: with blank glyphs, an untouched black buffer would give no
    // wrong pixels.
    EXPECT_GT(lit, 20);
    EXPECT_EQ(wrong, 0);
    // The expected alpha is read from the same pixel, so just the colour left of the text is
    // compared.
    EXPECT_EQ(ReadPixel(x - 1, y + 8), (Pixel{0, 0, 0, ReadPixel(x - 1, y + 8).a}));

    // What Text leaves, and what its drawing restored.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(GetInt(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    EXPECT_EQ(GetInt(GL_DEPTH_FUNC), GL_NEVER);
    EXPECT_EQ(GetInt(GL_BLEND_SRC), GL_ZERO);
    EXPECT_EQ(GetInt(GL_MATRIX_MODE), GL_PROJECTION);
    glActiveTexture(GL_TEXTURE1);
    // Text left unit 1 as it found it. The texture is then switched off and deleted so that it
    // does not affect later drawing.
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glDeleteTextures(1, &tex);
    EXPECT_EQ(DrainGLErrors(), "");
}

TEST_F(GlobalTest, PresentFramePacesAtTheRefreshRate) {
    // A frame before the clock starts, so that the first timed one also follows another frame.
    PresentFrame(-1);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 30; ++i) PresentFrame(-1);
    auto elapsed = std::chrono::steady_clock::now() - start;
    // The window was opened with a rate of 60, and 30 frames at 60 a second take 500 ms.
    EXPECT_GE(elapsed, std::chrono::milliseconds(500));
}

TEST_F(GlobalTest, ClearWorldFreesEntitiesAndTexturesByArgument) {
    TTexture* a = CreateTexture(16, 16);
    TTexture* b = CreateTexture(8, 8);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    TPivot* parent = CreatePivot();
    CreatePivot(parent);
    CreatePivot();
    // Parent, child and the lone pivot. The exact count needs the list to have been empty when the
    // test began.
    ASSERT_EQ(TEntity::entity_list->Count(), 3);
    TPick::picked_ent = parent;

    // A first argument of 0 keeps the entities and the current pick while the textures go.
    ClearWorld(0, 1, 1);
    EXPECT_TRUE(TTexture::tex_list->IsEmpty());
    EXPECT_EQ(TEntity::entity_list->Count(), 3);
    EXPECT_EQ(TPick::picked_ent, parent);

    // The pick must be cleared along with the entities, or picked_ent would still point at the
    // freed parent.
    ClearWorld(1, 0, 0);
    EXPECT_TRUE(TEntity::entity_list->IsEmpty());
    EXPECT_TRUE(TPick::pick_ent_list->IsEmpty());
    EXPECT_EQ(TPick::picked_ent, nullptr);
    EXPECT_EQ(TPick::picked_surf, nullptr);
    EXPECT_EQ(DrainGLErrors(), "");
}

}  // namespace
