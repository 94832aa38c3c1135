// Mesh drawing against real OpenGL: full-bright squares read back with
// glReadPixels, and the state a draw leaves read back with glGet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/commands/appearance_commands.h"
#include "engine/commands/camera_commands.h"
#include "engine/commands/render_commands.h"
#include "engine/global.h"
#include "engine/material/brush.h"
#include "engine/material/texture.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/camera.h"
#include "engine/scene/sprite.h"
#include "platform/gl.h"
#include "tests/gl/gl_fixture.h"
#include "tests/gl/render_scene.h"

namespace {

class RenderDrawTest : public GLTest {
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

TEST_F(RenderDrawTest, FullBrightSquareShowsTheMergedColour) {
    TMesh* mesh = TMesh::CreateMesh(nullptr);
    TSurface* s = AddSquare(mesh, 0, 0, 10, 2);
    EntityFX(mesh, 1);
    EntityColor(mesh, 255, 128, 255);
    s->brush->BrushColor(128, 255, 255);
    RenderWorld();
    EXPECT_EQ(DrainGLErrors(), "");
    EXPECT_TRUE(Near(ReadPixel(320, 240), 128, 128, 255)) << testing::PrintToString(ReadPixel(320, 240));
    EXPECT_TRUE(Near(ReadPixel(10, 10), 0, 0, 0));
}

// The same scene drawn from buffers, from client arrays, and from a mesh
// mixing both kinds of surface gives the same pixels.
TEST_F(RenderDrawTest, BuffersAndClientArraysDrawAlike) {
    ASSERT_NE(TGlobal::use_vbo, 0) << "the driver offers no vertex-buffer objects";
    auto frame = [&](int first_vbo, int second_vbo) {
        TGlobal::use_vbo = first_vbo;
        TMesh* mesh = TMesh::CreateMesh(nullptr);
        TSurface* a = AddSquare(mesh, -2, 0, 10, 1.5f);
        TGlobal::use_vbo = second_vbo;
        TSurface* b = AddSquare(mesh, 2, 0, 10, 1.5f);
        EXPECT_EQ(a->vbo_enabled, first_vbo);
        EXPECT_EQ(b->vbo_enabled, second_vbo);
        EntityFX(mesh, 1);
        a->brush->BrushColor(255, 0, 0);
        b->brush->BrushColor(0, 0, 255);
        b->brush->BrushTexture(SolidTexture(1, 0, 255, 255, 255), 0, 0);
        RenderWorld();
        EXPECT_EQ(DrainGLErrors(), "");
        std::vector<unsigned char> pixels = ReadRect(200, 180, 240, 120);
        mesh->FreeEntity();
        return pixels;
    };
    const std::vector<unsigned char> both_buffers = frame(1, 1);
    EXPECT_EQ(frame(0, 0), both_buffers);
    EXPECT_EQ(frame(1, 0), both_buffers);
    EXPECT_EQ(frame(0, 1), both_buffers);
    // The left square is red, the right one blue modulated by cyan.
    EXPECT_EQ(both_buffers[(60 * 240 + 56) * 4], 255);
    EXPECT_EQ(both_buffers[(60 * 240 + 184) * 4 + 2], 255);
    EXPECT_EQ(both_buffers[(60 * 240 + 184) * 4 + 0], 0);
}

// Texel (191, 128, 128) over a full-bright material (255, 128, 128).
TEST_F(RenderDrawTest, EachTextureBlendMode) {
    const float t[3] = {191 / 255.0f, 128 / 255.0f, 128 / 255.0f};
    const float c[3] = {1.0f, 128 / 255.0f, 128 / 255.0f};
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    float dot = 0;
    for (int i = 0; i < 3; ++i) dot += (t[i] - 0.5f) * (c[i] - 0.5f);
    struct Case {
        int blend;
        float r, g, b;
    };
    const Case cases[] = {
        {0, t[0], t[1], t[2]},
        {1, t[0], t[1], t[2]},
        {2, t[0] * c[0], t[1] * c[1], t[2] * c[2]},
        {3, t[0] + c[0], t[1] + c[1], t[2] + c[2]},
        {4, 4 * dot, 4 * dot, 4 * dot},
        {5, 2 * t[0] * c[0], 2 * t[1] * c[1], 2 * t[2] * c[2]},
        {9, t[0] * c[0], t[1] * c[1], t[2] * c[2]},
    };
    TTexture* tex = SolidTexture(1, 191, 128, 128, 255);
    TMesh* mesh = TMesh::CreateMesh(nullptr);
    AddSquare(mesh, 0, 0, 10, 2);
    EntityFX(mesh, 1);
    EntityColor(mesh, 255, 128, 128);
    EntityTexture(mesh, tex, 0, 0);
    // Blend 4 after 5 on the same unit: a doubled scale must not linger.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& k : cases) {
            tex->blend = k.blend;
            RenderWorld();
            EXPECT_EQ(DrainGLErrors(), "");
            const Pixel p = ReadPixel(320, 240);
            EXPECT_TRUE(Near(p, byte(k.r), byte(k.g), byte(k.b)))
                << "blend " << k.blend << ": " << testing::PrintToString(p);
        }
    }
}

}  // namespace
