/*
 * Draws text with glBitmap from a bottom-up copy of the font. DrawDebugText saves the OpenGL
 * state, sets its own, draws, then undoes its changes in reverse order, so every push needs its
 * matching pop on the way out. A current OpenGL context is required.
 */
#include "platform/debug_text.h"

#include <array>

#include "platform/error.h"
#include "platform/gl.h"
#include "platform/window.h"

extern const unsigned char kDebugFontGlyphs[95][16];

const unsigned char* DebugFontGlyph(unsigned char c) {
    if (c < 32 || c > 126) c = '?';
    // The table starts at the space, so 'A' (65) is entry 33.
    return kDebugFontGlyphs[c - 32];
}

namespace {

// glBitmap takes the bottom row first.
const std::array<std::array<unsigned char, 16>, 95>& BottomUpGlyphs() {
    // Built once, on the first call; row 0 here is font row 15.
    static const auto glyphs = [] {
        std::array<std::array<unsigned char, 16>, 95> g{};
        for (int c = 0; c < 95; ++c)
            for (int row = 0; row < 16; ++row) g[c][row] = kDebugFontGlyphs[c][15 - row];
        return g;
    }();
    return glyphs;
}

}  // namespace

void DrawDebugText(const std::string& text, int x, int y) {
    RequireGLContext("DrawDebugText");
    const auto& glyphs = BottomUpGlyphs();

    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT |
                 GL_TRANSFORM_BIT | GL_VIEWPORT_BIT | GL_PIXEL_MODE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    GLint active_unit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active_unit);
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    // Bitmaps are textured, fogged, depth- and scissor-tested like any fragment.
    for (int u = 0; u < units; ++u) {
        // Texture enables belong to the active unit, so each unit is visited in turn and the
        // caller's unit is selected again afterwards.
        glActiveTexture(GL_TEXTURE0 + u);
        glDisable(GL_TEXTURE_1D);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_3D);
        glDisable(GL_TEXTURE_CUBE_MAP);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }
    glActiveTexture(active_unit);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_FOG);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_STENCIL_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // The height also turns y over for the raster position below: with height 480 and y = 10, the
    // glyphs' bottom row lands at 480 - 10 - 16 = 454.
    int height = GraphicsWindowHeight();
    glViewport(0, 0, GraphicsWindowWidth(), height);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, GraphicsWindowWidth(), height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    // A glyph row is one byte; the default alignment of 4 would skip three bytes after each row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    // Unpack from client memory, not from a bound buffer.
    GLint unpack_buffer = 0;
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpack_buffer);
    // With a buffer bound, glBitmap would take the glyph pointer as an offset into it.
    if (unpack_buffer) glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);

    // The raster colour is the current colour at the time the position is set.
    glWindowPos2i(x, height - y - kDebugFontHeight);
    // Unsigned, so bytes from 128 up do not turn negative. A newline draws as '?' too: the text is
    // a single line.
    for (unsigned char c : text) {
        if (c < 32 || c > 126) c = '?';
        glBitmap(kDebugFontWidth, kDebugFontHeight, 0, 0, kDebugFontWidth, 0, glyphs[c - 32].data());
    }

    if (unpack_buffer) glBindBuffer(GL_PIXEL_UNPACK_BUFFER, unpack_buffer);
    // Each matrix mode has its own stack, so the mode is chosen before each pop; glPopAttrib then
    // brings back the caller's mode.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}
