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

class RenderDrawTest : public SceneTest {};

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

TEST_F(RenderDrawTest, FogIsOffForAnEffect8SurfaceOnly) {
    CameraFogMode(cam, 1);
    CameraFogRange(cam, 0.5f, 1);
    CameraFogColor(cam, 0, 255, 0);
    TMesh* mesh = TMesh::CreateMesh(nullptr);
    TSurface* a = AddSquare(mesh, -2, 0, 10, 1.5f);
    TSurface* b = AddSquare(mesh, 2, 0, 10, 1.5f);
    EntityFX(mesh, 1);
    a->brush->BrushColor(255, 0, 0);
    a->brush->BrushFX(8);
    b->brush->BrushColor(0, 0, 255);
    RenderWorld();
    EXPECT_TRUE(Near(ReadPixel(PixelX(-2, 10), 240), 255, 0, 0));
    EXPECT_TRUE(Near(ReadPixel(PixelX(2, 10), 240), 0, 255, 0));
    EXPECT_EQ(glIsEnabled(GL_FOG), GL_TRUE);
    EXPECT_EQ(DrainGLErrors(), "");
}

// A masked texture drops its transparent texels; an untextured, half
// transparent surface drawn after it in the same mesh is not alpha-tested.
TEST_F(RenderDrawTest, MaskedTextureAndTheAlphaTestPerSurface) {
    TTexture* tex = SolidTexture(4, 255, 255, 0, 255);
    unsigned char clear_half[2 * 4 * 4] = {};  // two columns of four texels, alpha 0
    glBindTexture(GL_TEXTURE_2D, tex->gltex[0]);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 4, GL_RGBA, GL_UNSIGNED_BYTE, clear_half);
    CameraClsColor(cam, 0, 0, 255);

    TMesh* mesh = TMesh::CreateMesh(nullptr);
    TSurface* masked = AddSquare(mesh, -2, 0, 10, 1.5f);
    TSurface* glass = AddSquare(mesh, 2, 0, 10, 1.5f);
    EntityFX(mesh, 1);
    masked->brush->BrushTexture(tex, 0, 0);
    glass->brush->BrushColor(255, 0, 0);
    glass->brush->BrushAlpha(0.4f);
    RenderWorld();
    EXPECT_EQ(DrainGLErrors(), "");
    EXPECT_TRUE(Near(ReadPixel(PixelX(-3, 10), 240), 0, 0, 255)) << "masked texels drop";
    EXPECT_TRUE(Near(ReadPixel(PixelX(-1, 10), 240), 255, 255, 0));
    EXPECT_TRUE(Near(ReadPixel(PixelX(2, 10), 240), 102, 0, 153))
        << testing::PrintToString(ReadPixel(PixelX(2, 10), 240));
    EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST), GL_FALSE);

    // Two units: the last textured unit decides the test.
    masked->brush->BrushTexture(SolidTexture(1, 255, 255, 255, 255), 0, 1);
    RenderWorld();
    EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST), GL_FALSE);
    glass->brush->BrushTexture(tex, 0, 0);
    glass->brush->BrushAlpha(1);
    RenderWorld();
    EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST), GL_TRUE);
}

TEST_F(RenderDrawTest, SpriteIsDrawnUnderItsDrawMatrix) {
    TSprite* sprite = TSprite::CreateSprite(nullptr);
    sprite->PositionEntity(0, 0, 10, 0);
    sprite->ScaleSprite(3, 1);
    EntityColor(sprite, 255, 0, 0);
    RenderWorld();
    EXPECT_EQ(DrainGLErrors(), "");
    EXPECT_TRUE(Near(ReadPixel(PixelX(2.5f, 10), 240), 255, 0, 0)) << "scaled along x";
    EXPECT_TRUE(Near(ReadPixel(320, PixelY(1.5f, 10)), 0, 0, 0)) << "not along y";
    EXPECT_FLOAT_EQ(sprite->mat_sp.grid[0][0], 3);
}

// A freed texture has no names and leaves its unit out; a frame past the
// texture's frames shows the last one, a negative frame the first.
TEST_F(RenderDrawTest, FreedTexturesAndFramesOutOfRangeDraw) {
    TTexture::ClearTextureFilters();
    TTexture* frames = TTexture::CreateTexture(4, 4, 1, 2, nullptr);
    const unsigned char colours[2][3] = {{255, 0, 0}, {0, 255, 0}};
    for (int f = 0; f < 2; ++f) {
        std::vector<unsigned char> texels(4 * 4 * 4, 255);
        for (size_t i = 0; i < texels.size(); i += 4)
            for (int c = 0; c < 3; ++c) texels[i + c] = colours[f][c];
        glBindTexture(GL_TEXTURE_2D, frames->gltex[f]);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    frames->blend = 1;
    // Held here as a brush would hold it: freeing leaves the object, without names.
    Ref<TTexture> freed(SolidTexture(1, 255, 0, 0, 255));
    freed->FreeTexture();
    ASSERT_TRUE(freed->gltex.empty());

    TMesh* mesh = TMesh::CreateMesh(nullptr);
    AddSquare(mesh, 0, 0, 10, 2);
    EntityFX(mesh, 1);
    EntityColor(mesh, 0, 0, 255);
    struct Case {
        TTexture* tex;
        int frame;
        int r, g, b;
    };
    for (const Case& k : {Case{frames, 0, 255, 0, 0}, Case{frames, 1, 0, 255, 0},
                          Case{frames, 7, 0, 255, 0}, Case{frames, -3, 255, 0, 0},
                          Case{freed.get(), 0, 0, 0, 255}, Case{freed.get(), 4, 0, 0, 255}}) {
        mesh->brush->tex[0] = k.tex;
        mesh->brush->no_texs = 1;
        mesh->brush->tex_frame = k.frame;
        RenderWorld();
        EXPECT_EQ(DrainGLErrors(), "") << "frame " << k.frame;
        EXPECT_TRUE(Near(ReadPixel(320, 240), k.r, k.g, k.b))
            << "frame " << k.frame << ": " << testing::PrintToString(ReadPixel(320, 240));
    }
}

// What stays after a mesh: the last surface's blending, depth, culling,
// shading, colour material, light-model ambient, material and alpha test;
// every texture unit off with an identity matrix; the modelview as the
// camera set it; fog on again.
TEST_F(RenderDrawTest, StateTheDrawLeaves) {
    CameraFogMode(cam, 1);
    TMesh* mesh = TMesh::CreateMesh(nullptr);
    TSurface* opaque = AddSquare(mesh, -2, 0, 10, 1);
    TSurface* blended = AddSquare(mesh, 2, 0, 10, 1);
    TTexture* tex = SolidTexture(4 | 16 | 64, 255, 255, 255, 255);
    tex->u_pos = 0.5f;
    tex->angle = 30;
    opaque->brush->BrushTexture(tex, 0, 2);
    opaque->brush->BrushFX(8);
    TTexture* cube = TTexture::CreateCubeMapTexture(4, 4, 1 | 128, nullptr);
    ASSERT_NE(cube, nullptr);
    opaque->brush->BrushTexture(cube, 0, 5);
    blended->brush->BrushColor(255, 128, 0);
    blended->brush->BrushAlpha(0.5f);
    blended->brush->BrushShininess(0.5f);
    blended->brush->BrushBlend(3);
    blended->brush->BrushFX(4 | 16);
    mesh->brush->BrushShininess(0.5f);

    RenderWorld();
    EXPECT_EQ(DrainGLErrors(), "");

    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_TRUE);
    EXPECT_EQ(GetInt(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(GetInt(GL_BLEND_DST), GL_ONE);
    GLboolean depth_mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depth_mask);
    EXPECT_EQ(depth_mask, GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_COLOR_MATERIAL), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_FOG), GL_TRUE);
    EXPECT_EQ(GetInt(GL_SHADE_MODEL), GL_FLAT);

    GLfloat ambient[4], diffuse[4], specular[4], shininess = 0, model_ambient[4];
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, model_ambient);
    const float expected_colour[4] = {1, 128 / 255.0f, 0, 0.5f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(ambient[i], expected_colour[i], 1e-6) << i;
        EXPECT_NEAR(diffuse[i], expected_colour[i], 1e-6) << i;
        EXPECT_NEAR(specular[i], 0.25f, 1e-6) << "both shines 0.5 give 0.25";
    }
    EXPECT_FLOAT_EQ(shininess, 100);
    EXPECT_FLOAT_EQ(model_ambient[0], TGlobal::ambient_red);
    EXPECT_FLOAT_EQ(model_ambient[1], TGlobal::ambient_green);
    EXPECT_FLOAT_EQ(model_ambient[2], TGlobal::ambient_blue);

    for (int j = 0; j < 8; ++j) {
        glActiveTextureARB(GL_TEXTURE0_ARB + j);
        glClientActiveTextureARB(GL_TEXTURE0_ARB + j);
        for (GLenum cap : {GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T,
                           GL_TEXTURE_GEN_R, GL_TEXTURE_COORD_ARRAY})
            EXPECT_EQ(glIsEnabled(cap), GL_FALSE) << "unit " << j << " cap " << cap;
        GLfloat m[16];
        glGetFloatv(GL_TEXTURE_MATRIX, m);
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], i % 5 == 0 ? 1 : 0) << "unit " << j;
    }
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glClientActiveTextureARB(GL_TEXTURE0_ARB);
    EXPECT_EQ(GetInt(GL_MATRIX_MODE), GL_MODELVIEW);
    GLdouble modelview[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(modelview[i], cam->mod_mat[i]);

    // With an order of its own the mesh ignores depth, yet its opaque
    // surfaces keep depth writes on.
    EntityOrder(mesh, 1);
    blended->brush->BrushAlpha(1);
    blended->brush->BrushBlend(0);
    blended->brush->BrushFX(2);
    RenderWorld();
    EXPECT_EQ(glIsEnabled(GL_COLOR_MATERIAL), GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depth_mask);
    EXPECT_EQ(depth_mask, GL_TRUE);
    EXPECT_EQ(DrainGLErrors(), "");
}

// A surface whose triangles name a vertex it does not hold is left out, from
// buffers and from client arrays alike, until its vertices catch up.
TEST_F(RenderDrawTest, TrianglesNamingMissingVerticesAreNotDrawn) {
    for (int vbo : {0, 1}) {
        TGlobal::use_vbo = vbo;
        TMesh* mesh = TMesh::CreateMesh(nullptr);
        TSurface* good = AddSquare(mesh, -2, 0, 10, 1.5f);
        TSurface* bad = AddSquare(mesh, 2, 0, 10, 1.5f);
        EntityFX(mesh, 1);
        good->brush->BrushColor(255, 0, 0);
        bad->brush->BrushColor(0, 255, 0);
        RenderWorld();
        EXPECT_TRUE(Near(ReadPixel(PixelX(2, 10), 240), 0, 255, 0)) << "vbo " << vbo;

        bad->tris[3] = 9;  // triangle (0, 2, 3) is stored (3, 2, 0): vertex 3 becomes 9
        bad->reset_vbo |= TSurface::kVboTris;
        RenderWorld();
        EXPECT_EQ(DrainGLErrors(), "") << "vbo " << vbo;
        EXPECT_TRUE(Near(ReadPixel(PixelX(-2, 10), 240), 255, 0, 0)) << "vbo " << vbo;
        EXPECT_TRUE(Near(ReadPixel(PixelX(2, 10), 240), 0, 0, 0)) << "vbo " << vbo;
        // The check is made: nothing calls for it again until the surface changes.
        EXPECT_EQ(bad->reset_vbo, 0) << "vbo " << vbo;

        // Vertices up to 9 arrive (the tenth where vertex 3 was).
        for (int v = 4; v < 9; ++v) bad->AddVertex(0, 0, 10);
        bad->AddVertex(3.5f, -1.5f, 10);
        RenderWorld();
        EXPECT_TRUE(Near(ReadPixel(PixelX(2, 10), 240), 0, 255, 0)) << "vbo " << vbo;

        // A count past the triangle array is never read.
        bad->no_tris = 5;
        RenderWorld();
        EXPECT_EQ(DrainGLErrors(), "") << "vbo " << vbo;
        EXPECT_TRUE(Near(ReadPixel(PixelX(2, 10), 240), 0, 0, 0)) << "vbo " << vbo;
        mesh->FreeEntity();
    }
}

// Animated copies give the positions, each surface its own copy whatever
// the opaque-first sort did; a surface added after the copies were made
// draws its own positions.
TEST_F(RenderDrawTest, AnimatedCopiesGiveEachSurfaceItsPositions) {
    for (int vbo : {0, 1}) {
        TGlobal::use_vbo = vbo;
        TMesh* mesh = TMesh::CreateMesh(nullptr);
        TSurface* blended = AddSquare(mesh, -2, 0, 10, 1);
        TSurface* opaque = AddSquare(mesh, 2, 0, 10, 1);
        EntityFX(mesh, 1);
        blended->brush->BrushColor(255, 0, 0);
        blended->brush->BrushFX(32);
        opaque->brush->BrushColor(0, 255, 0);
        // The copies sit 2.5 units higher than their surfaces.
        for (TSurface* s : {blended, opaque}) {
            Ref<TSurface> copy(s->Copy());
            for (int v = 0; v < copy->no_verts; ++v) copy->vert_coords[3 * v + 1] += 2.5f;
            mesh->anim_surf_list.AddLast(copy.get());
        }
        TSurface* late = AddSquare(mesh, 0, -2.5f, 10, 1);
        late->brush->BrushColor(0, 0, 255);
        mesh->anim = 1;
        mesh->anim_render = 1;
        RenderWorld();
        EXPECT_EQ(DrainGLErrors(), "") << "vbo " << vbo;
        const int up = PixelY(2.5f, 10);
        EXPECT_TRUE(Near(ReadPixel(PixelX(-2, 10), up), 255, 0, 0)) << "vbo " << vbo;
        EXPECT_TRUE(Near(ReadPixel(PixelX(2, 10), up), 0, 255, 0)) << "vbo " << vbo;
        EXPECT_TRUE(Near(ReadPixel(PixelX(-2, 10), 240), 0, 0, 0)) << "vbo " << vbo;
        EXPECT_TRUE(Near(ReadPixel(320, PixelY(-2.5f, 10)), 0, 0, 255)) << "vbo " << vbo;
        mesh->FreeEntity();
    }
}

// Within one mesh the opaque surfaces draw first, the blended ones after them
// in their own list order: half-transparent red and blue over an opaque
// green behind both, whatever their places in the list.
TEST_F(RenderDrawTest, OpaqueSurfacesFirstThenBlendedInListOrder) {
    for (int vbo : {0, 1}) {
        TGlobal::use_vbo = vbo;
        TMesh* mesh = TMesh::CreateMesh(nullptr);
        EntityFX(mesh, 1);
        TSurface* red = AddSquare(mesh, 0, 0, 9, 1);
        TSurface* green = AddSquare(mesh, 0, 0, 10, 1);
        TSurface* blue = AddSquare(mesh, 0, 0, 8, 1);
        red->brush->BrushColor(255, 0, 0);
        green->brush->BrushColor(0, 255, 0);
        blue->brush->BrushColor(0, 0, 255);
        red->brush->BrushAlpha(0.5f);
        blue->brush->BrushAlpha(0.5f);
        for (int frame = 0; frame < 2; ++frame) {
            RenderWorld();
            EXPECT_EQ(DrainGLErrors(), "") << "vbo " << vbo;
            EXPECT_TRUE(Near(ReadPixel(320, 240), 64, 64, 128, 4))
                << "vbo " << vbo << " frame " << frame << ": "
                << testing::PrintToString(ReadPixel(320, 240));
        }
        mesh->FreeEntity();
    }
}

// How the entity brush and the surface brush merge, read back from the state
// the draw leaves: blend function, specular, material alpha, culling and the
// light-model ambient.
TEST_F(RenderDrawTest, EntityAndSurfaceBrushesMerge) {
    struct Case {
        const char* what;
        int entity_blend, surface_blend;
        float entity_shine, surface_shine, fade_alpha;
        int entity_fx, surface_fx;
        GLint dst;
        float specular, alpha;
        bool culled, full_bright;
    };
    const Case cases[] = {
        {"surface blend when the entity has none", 0, 3, 0, 0.5f, 0, 0, 0, GL_ONE, 0.5f, 1, true, false},
        {"entity blend wins", 2, 3, 0.5f, 0, 0, 0, 0, GL_ZERO, 0.5f, 1, true, false},
        {"both shines", 1, 0, 0.5f, 0.5f, 0, 0, 0, GL_ONE_MINUS_SRC_ALPHA, 0.25f, 1, true, false},
        {"fading", 0, 0, 0, 0, 0.25f, 0, 0, GL_ONE_MINUS_SRC_ALPHA, 0, 0.75f, true, false},
        {"effects add up", 0, 0, 0, 0, 0, 1, 16, GL_ONE_MINUS_SRC_ALPHA, 0, 1, false, true},
    };
    TMesh* mesh = TMesh::CreateMesh(nullptr);
    TSurface* s = AddSquare(mesh, 0, 0, 10, 1);
    for (const Case& k : cases) {
        mesh->brush->blend = k.entity_blend;
        s->brush->blend = k.surface_blend;
        mesh->brush->shine = k.entity_shine;
        s->brush->shine = k.surface_shine;
        mesh->fade_alpha = k.fade_alpha;
        mesh->brush->fx = k.entity_fx;
        s->brush->fx = k.surface_fx;
        RenderWorld();
        EXPECT_EQ(GetInt(GL_BLEND_DST), k.dst) << k.what;
        GLfloat specular[4], diffuse[4], ambient[4];
        glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
        EXPECT_FLOAT_EQ(specular[0], k.specular) << k.what;
        EXPECT_FLOAT_EQ(diffuse[3], k.alpha) << k.what;
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE), k.culled ? GL_TRUE : GL_FALSE) << k.what;
        EXPECT_FLOAT_EQ(ambient[0], k.full_bright ? 1 : TGlobal::ambient_red) << k.what;
    }
    EXPECT_EQ(DrainGLErrors(), "");
}

// Slot 0 comes from the entity brush (with its frame), slot 1 from the
// surface brush (with the surface brush's frame); both modulate white.
TEST_F(RenderDrawTest, TextureSlotsComeFromEitherBrush) {
    TTexture::ClearTextureFilters();
    TTexture* two_frames = TTexture::CreateTexture(4, 4, 1, 2, nullptr);
    const unsigned char frame_colours[2][3] = {{255, 255, 255}, {255, 128, 255}};
    for (int f = 0; f < 2; ++f) {
        std::vector<unsigned char> texels(4 * 4 * 4, 255);
        for (size_t i = 0; i < texels.size(); i += 4)
            for (int c = 0; c < 3; ++c) texels[i + c] = frame_colours[f][c];
        glBindTexture(GL_TEXTURE_2D, two_frames->gltex[f]);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    TTexture* yellow = SolidTexture(1, 255, 255, 0, 255);
    TTexture* cyan = SolidTexture(1, 0, 255, 255, 255);

    TMesh* mesh = TMesh::CreateMesh(nullptr);
    TSurface* s = AddSquare(mesh, 0, 0, 10, 2);
    EntityFX(mesh, 1);
    mesh->brush->BrushTexture(yellow, 0, 0);
    s->brush->BrushTexture(cyan, 0, 0);          // hidden by the entity's slot 0
    s->brush->BrushTexture(two_frames, 1, 1);    // frame 1 of the surface brush
    RenderWorld();
    EXPECT_EQ(DrainGLErrors(), "");
    // yellow x (255, 128, 255)
    EXPECT_TRUE(Near(ReadPixel(320, 240), 255, 128, 0)) << testing::PrintToString(ReadPixel(320, 240));
}

// The texture matrix moves the coordinates, and a texture reading set 1
// takes that set's coordinates.
TEST_F(RenderDrawTest, TextureMatrixAndCoordinateSet) {
    TTexture::ClearTextureFilters();
    TTexture* halves = TTexture::CreateTexture(8, 1, 1, 1, nullptr);
    unsigned char texels[8 * 4];  // four red texels, then four green
    for (int i = 0; i < 8; ++i) {
        texels[4 * i] = i < 4 ? 255 : 0;
        texels[4 * i + 1] = i < 4 ? 0 : 255;
        texels[4 * i + 2] = 0;
        texels[4 * i + 3] = 255;
    }
    glBindTexture(GL_TEXTURE_2D, halves->gltex[0]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 8, 1, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    halves->blend = 1;

    TMesh* mesh = TMesh::CreateMesh(nullptr);
    TSurface* s = AddSquare(mesh, 0, 0, 10, 2);
    for (int v = 0; v < 4; ++v) s->VertexTexCoords(v, 1 - s->VertexU(v, 0), 0, 0, 1);  // mirrored
    EntityFX(mesh, 1);
    EntityTexture(mesh, halves, 0, 0);
    const int left = PixelX(-1, 10), right = PixelX(1, 10);  // u 0.25 and 0.75
    struct Case {
        const char* what;
        float u_pos;
        int coords;
        bool red_left;
    };
    for (const Case& k : {Case{"plain", 0, 0, true}, Case{"moved half a texture", 0.5f, 0, false},
                          Case{"mirrored set 1", 0, 1, false}}) {
        halves->u_pos = k.u_pos;
        halves->coords = k.coords;
        RenderWorld();
        EXPECT_TRUE(Near(ReadPixel(left, 240), k.red_left ? 255 : 0, k.red_left ? 0 : 255, 0)) << k.what;
        EXPECT_TRUE(Near(ReadPixel(right, 240), k.red_left ? 0 : 255, k.red_left ? 255 : 0, 0)) << k.what;
    }
    EXPECT_EQ(DrainGLErrors(), "");
}

}  // namespace
