// Small scenes for the rendering tests: squares facing a camera that stands
// at the origin looking along +z over the whole 640 x 480 window.
//
// With zoom 1 the window spans x from -z to z at depth z, so the user point
// (x, y, z) lands on window pixel (320 + 320 x / z, 240 - 320 y / z), origin
// top left.
#pragma once

#include <vector>

#include "engine/global.h"
#include "engine/material/texture.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/camera.h"
#include "platform/gl.h"
#include "tests/gl/gl_fixture.h"

inline int PixelX(float x, float z) { return static_cast<int>(320 + 320 * x / z); }
inline int PixelY(float y, float z) { return static_cast<int>(240 - 320 * y / z); }

// A square of half size h centred on (x, y) at depth z, front face towards
// the camera, texture coordinates 0..1 over it in both sets.
inline TSurface* AddSquare(TMesh* mesh, float x, float y, float z, float h) {
    TSurface* s = mesh->CreateSurface(nullptr);
    s->AddVertex(x - h, y - h, z, 0, 1);
    s->AddVertex(x - h, y + h, z, 0, 0);
    s->AddVertex(x + h, y + h, z, 1, 0);
    s->AddVertex(x + h, y - h, z, 1, 1);
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (int v = 0; v < 4; ++v) s->VertexTexCoords(v, uv[v][0], uv[v][1], 0, 1);
    s->AddTriangle(0, 1, 2);
    s->AddTriangle(0, 2, 3);
    return s;
}

// A texture of w x h texels of one colour (0..255 each, alpha included),
// made without the default filter's mipmaps so every texel is exact.
inline TTexture* SolidTexture(int flags, unsigned char r, unsigned char g, unsigned char b,
                              unsigned char a, int w = 4, int h = 4) {
    TTexture::ClearTextureFilters();
    TTexture* t = TTexture::CreateTexture(w, h, flags, 1, nullptr);
    std::vector<unsigned char> texels(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < texels.size(); i += 4) {
        texels[i] = r;
        texels[i + 1] = g;
        texels[i + 2] = b;
        texels[i + 3] = a;
    }
    glBindTexture(GL_TEXTURE_2D, t->gltex[0]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return t;
}

// The colour buffer inside a window rectangle (origin top left), row by row.
inline std::vector<unsigned char> ReadRect(int x, int y, int w, int h) {
    std::vector<unsigned char> out(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, TGlobal::graphics_height - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

inline bool Near(const Pixel& p, int r, int g, int b, int tolerance = 3) {
    auto close = [tolerance](int a, int e) { return a - e <= tolerance && e - a <= tolerance; };
    return close(p.r, r) && close(p.g, g) && close(p.b, b);
}

// A test with a camera at the origin (made anew after FreeEntities by tests
// that free everything); the buffer setting and the scene are put back after
// each test.
class SceneTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        saved_vbo = TGlobal::use_vbo;
        cam = TCamera::CreateCamera(nullptr);
    }
    void TearDown() override {
        TGlobal::use_vbo = saved_vbo;
        TEntity::FreeEntities(*TEntity::entity_list);
    }
    TCamera* cam = nullptr;
    int saved_vbo = 0;
};
