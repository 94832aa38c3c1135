// The render-list walk keeps GL state from one surface to the next; what it
// keeps must still be true. Each surface has to come out exactly as it does
// when drawn with every state sent afresh.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/commands/appearance_commands.h"
#include "engine/commands/camera_commands.h"
#include "engine/commands/entity_commands.h"
#include "engine/commands/light_commands.h"
#include "engine/commands/texture_commands.h"
#include "engine/commands/render_commands.h"
#include "engine/global.h"
#include "engine/material/brush.h"
#include "engine/material/texture.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/camera.h"
#include "platform/gl.h"
#include "tests/gl/gl_fixture.h"
#include "tests/gl/render_scene.h"

namespace {

class RenderWalkTest : public SceneTest {};

// A surface whose vertex colours drive the material (fx 2) leaves its last
// vertex colour in the material; the next surface, of an equal colour, must
// still show its own brush colour: inside one mesh and from one mesh to the
// next, from buffers and from client arrays.
TEST_F(RenderWalkTest, ColourMaterialIsNotCarriedOver) {
    for (int vbo : {0, 1})
        for (bool two_meshes : {false, true}) {
            const std::string where = std::string("vbo ") + std::to_string(vbo) +
                                      (two_meshes ? " two meshes" : " one mesh");
            TGlobal::use_vbo = vbo;
            TMesh* first = TMesh::CreateMesh(nullptr);
            TMesh* second = two_meshes ? TMesh::CreateMesh(nullptr) : first;
            // Opaque meshes draw last-made first: `first` is made second.
            if (two_meshes) std::swap(first, second);
            TSurface* coloured = AddSquare(first, -2, 0, 10, 1.5f);
            AddSquare(second, 2, 0, 10, 1.5f);
            for (int v = 0; v < 4; ++v) coloured->VertexColor(v, 0, 255, 0);
            coloured->brush->BrushFX(2);
            for (TMesh* m : {first, second}) {
                EntityFX(m, 1);
                EntityColor(m, 255, 0, 0);
            }
            RenderWorld();
            EXPECT_EQ(DrainGLErrors(), "") << where;
            EXPECT_TRUE(Near(ReadPixel(PixelX(-2, 10), 240), 0, 255, 0))
                << where << ": " << testing::PrintToString(ReadPixel(PixelX(-2, 10), 240));
            EXPECT_TRUE(Near(ReadPixel(PixelX(2, 10), 240), 255, 0, 0))
                << where << ": " << testing::PrintToString(ReadPixel(PixelX(2, 10), 240));
            TEntity::FreeEntities(*TEntity::entity_list);
            cam = TCamera::CreateCamera(nullptr);
        }
}

// Uploads bind buffers. A surface that is uploaded and then left out (it is
// empty), or an animated copy uploaded for its first frame, must not leave its
// element buffer under the next draw of a surface whose arrays were set
// before: every copy of the mesh shows on the first frame.
TEST_F(RenderWalkTest, UploadsDoNotLeaveAnotherIndexBufferBound) {
    ASSERT_NE(TGlobal::use_vbo, 0) << "the driver offers no vertex-buffer objects";
    for (bool animated : {false, true}) {
        const std::string where = animated ? "animated copy" : "empty surface";
        TMesh* mesh = TMesh::CreateMesh(nullptr);
        TSurface* square = AddSquare(mesh, -2, 0, 10, 1.5f);
        EntityFX(mesh, 1);
        EntityColor(mesh, 255, 255, 0);
        if (animated) {
            // Positions only, as the copies of a boned mesh hold them.
            Ref<TSurface> positions(new TSurface);
            positions->no_verts = square->no_verts;
            positions->vert_coords = square->vert_coords;
            positions->vbo_enabled = 1;
            mesh->anim_surf_list.AddLast(positions.get());
            mesh->anim = 1;
        } else {
            mesh->CreateSurface(nullptr);
        }
        TEntity* copy = mesh->CopyEntity(nullptr);
        PositionEntity(copy, 4, 0, 0);
        RenderWorld();
        EXPECT_EQ(DrainGLErrors(), "") << where;
        EXPECT_TRUE(Near(ReadPixel(PixelX(-2, 10), 240), 255, 255, 0)) << where;
        EXPECT_TRUE(Near(ReadPixel(PixelX(2, 10), 240), 255, 255, 0)) << where;
        TEntity::FreeEntities(*TEntity::entity_list);
        cam = TCamera::CreateCamera(nullptr);
    }
}

// Copies share their surfaces, and every mesh of a frame says whether it
// blends before any is drawn: an opaque mesh must not be drawn blended (nor
// without depth writes) because a copy of it is half transparent.
TEST_F(RenderWalkTest, CopiesBlendByTheirOwnBrush) {
    TMesh* mesh = TMesh::CreateMesh(nullptr);
    AddSquare(mesh, 0, 0, 10, 2);
    EntityFX(mesh, 1);
    EntityColor(mesh, 255, 0, 0);
    TEntity* copy = mesh->CopyEntity(nullptr);
    PositionEntity(copy, 0, 0, 2);  // behind the original
    EntityColor(copy, 0, 255, 0);
    EntityAlpha(copy, 0.5f);
    RenderWorld();
    EXPECT_EQ(DrainGLErrors(), "");
    EXPECT_TRUE(Near(ReadPixel(320, 240), 255, 0, 0)) << testing::PrintToString(ReadPixel(320, 240));
}

// A triangle naming the vertex one past the last (its number equal to the
// vertex count) cannot be drawn, even where the arrays hold room for more
// vertices (they grow in steps) and that room holds a vertex in view: the
// surface is left out, from buffers and from client arrays.
TEST_F(RenderWalkTest, ATriangleNamingTheVertexPastTheLastLeavesItsSurfaceOut) {
    for (int vbo : {0, 1}) {
        SCOPED_TRACE("vbo " + std::to_string(vbo));
        TGlobal::use_vbo = vbo;
        TMesh* mesh = TMesh::CreateMesh(nullptr);
        TSurface* s = AddSquare(mesh, -2, 0, 10, 1.5f);
        s->AddVertex(4, -2, 10, 0, 0);  // vertex 4, then no longer counted
        s->no_verts = 4;
        ASSERT_GT(s->vert_array_size, 4) << "no spare room to show the fault";
        s->AddTriangle(1, 4, 2);  // over the right half of the window
        EntityFX(mesh, 1);
        EntityColor(mesh, 255, 0, 0);
        RenderWorld();
        EXPECT_EQ(DrainGLErrors(), "");
        EXPECT_TRUE(Near(ReadPixel(PixelX(-2, 10), 240), 0, 0, 0)) << "the square was drawn";
        EXPECT_TRUE(Near(ReadPixel(PixelX(2, 10), 240), 0, 0, 0)) << "the triangle was drawn";
        TEntity::FreeEntities(*TEntity::entity_list);
        cam = TCamera::CreateCamera(nullptr);
    }
}

// ---- random scenes: one frame against each mesh drawn with every state sent ----

// A 4 x 4 texture of random texels, alpha 0 among them (for the mask).
TTexture* PatternTexture(std::mt19937& rng, int flags) {
    TTexture* t = TTexture::CreateTexture(4, 4, flags, 1, nullptr);
    std::vector<unsigned char> texels(4 * 4 * 4);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<unsigned char>(rng() % 256);
    for (size_t i = 3; i < texels.size(); i += 16) texels[i] = 0;
    glBindTexture(GL_TEXTURE_2D, t->gltex[0]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return t;
}

// Textures of every kind the draw treats apart.
std::vector<TTexture*> TexturePool(std::mt19937& rng) {
    TTexture::ClearTextureFilters();
    std::vector<TTexture*> pool;
    const int flags[] = {1, 1 | 4, 1 | 2, 1 | 8, 1 | 16 | 32, 1 | 64, 1, 1};
    for (int f : flags) pool.push_back(PatternTexture(rng, f));
    for (size_t i = 0; i < pool.size(); ++i) TextureBlend(pool[i], static_cast<int>(i % 6));
    TextureCoords(pool[1], 1);
    ScaleTexture(pool[2], 0.5f, 2);
    PositionTexture(pool[3], 0.25f, 0.5f);
    RotateTexture(pool[6], 30);
    // A plain texture that a filter gave flag 128, and a real cube map.
    pool[7]->flags |= 128;
    pool.push_back(TTexture::CreateCubeMapTexture(4, 4, 1 | 128, nullptr));
    SetCubeMode(pool.back(), 1 + static_cast<int>(rng() % 2));
    return pool;
}

struct SceneMaker {
    std::mt19937 rng;
    std::vector<TTexture*> pool;

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    int Below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    bool Chance(float p) { return Uniform(0, 1) < p; }

    int RandomFX() {
        int fx = 0;
        for (int bit : {1, 2, 4, 8, 16, 32})
            if (Chance(0.25f)) fx |= bit;
        return fx;
    }

    // Mostly one of a few colours, so that surfaces often share a material.
    void Colour(const std::function<void(float, float, float)>& set) {
        static const float palette[3][3] = {{255, 255, 255}, {255, 0, 0}, {0, 128, 255}};
        if (Chance(0.7f)) {
            const float* c = palette[Below(3)];
            set(c[0], c[1], c[2]);
        } else {
            set(Below(256), Below(256), Below(256));
        }
    }

    void Paint(TBrush& b) {
        Colour([&](float r, float g, float bl) { b.BrushColor(r, g, bl); });
        if (Chance(0.3f)) b.BrushAlpha(Uniform(0.3f, 0.9f));
        if (Chance(0.3f)) b.BrushBlend(Below(4));
        if (Chance(0.3f)) b.BrushShininess(Uniform(0, 1));
        b.BrushFX(RandomFX());
        for (int slot = 0; slot < 2; ++slot)
            if (Chance(slot == 0 ? 0.5f : 0.25f))
                b.BrushTexture(pool[static_cast<size_t>(Below(static_cast<int>(pool.size())))], 0, slot);
    }

    TMesh* NewMesh() {
        TMesh* mesh = TMesh::CreateMesh(nullptr);
        const int surfaces = 1 + Below(3);
        for (int k = 0; k < surfaces; ++k) {
            TGlobal::use_vbo = Below(2);
            if (Chance(0.1f)) {
                mesh->CreateSurface(nullptr);  // empty
                continue;
            }
            TSurface* s = AddSquare(mesh, Uniform(-6, 6), Uniform(-4, 4), Uniform(8, 20), Uniform(0.5f, 3));
            for (int v = 0; v < s->no_verts; ++v)
                s->VertexColor(v, Below(256), Below(256), Below(256), Uniform(0.2f, 1));
            Paint(*s->brush);
        }
        if (Chance(0.25f)) {
            // Positions-only copies, shifted, as a boned mesh keeps them.
            for (TSurface* s : *mesh->surf_list) {
                Ref<TSurface> copy(new TSurface);
                copy->no_verts = s->no_verts;
                copy->vert_coords = s->vert_coords;
                for (size_t i = 1; i < copy->vert_coords.size(); i += 3) copy->vert_coords[i] += 1;
                copy->vbo_enabled = s->vbo_enabled;
                mesh->anim_surf_list.AddLast(copy.get());
            }
            mesh->anim = 1;
            mesh->anim_render = Below(2);
        }
        return mesh;
    }

    // A mesh's own settings over its shared surfaces.
    void Place(TMesh* mesh) {
        PositionEntity(mesh, Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 3));
        if (Chance(0.3f)) RotateEntity(mesh, Uniform(-20, 20), Uniform(-20, 20), Uniform(-180, 180));
        if (Chance(0.5f)) Colour([&](float r, float g, float b) { EntityColor(mesh, r, g, b); });
        if (Chance(0.2f)) EntityAlpha(mesh, Uniform(0.4f, 0.9f));
        if (Chance(0.2f)) EntityBlend(mesh, Below(4));
        if (Chance(0.5f)) EntityFX(mesh, RandomFX());
        if (Chance(0.15f)) EntityTexture(mesh, pool[static_cast<size_t>(Below(static_cast<int>(pool.size())))], 0, 0);
        if (Chance(0.15f)) EntityOrder(mesh, Chance(0.5f) ? 1 : -1);
    }

    std::vector<TMesh*> Scene() {
        std::vector<TMesh*> meshes;
        const int count = 1 + Below(6);
        for (int i = 0; i < count; ++i) {
            TMesh* mesh = !meshes.empty() && Chance(0.4f)
                              ? static_cast<TMesh*>(meshes[static_cast<size_t>(Below(static_cast<int>(meshes.size())))]->CopyEntity(nullptr))
                              : NewMesh();
            Place(mesh);
            meshes.push_back(mesh);
        }
        return meshes;
    }
};

// The render list RenderCamera would draw, from the meshes' own fields.
std::vector<TMesh*> DrawOrder(TCamera* cam) {
    TList<TMesh> list;
    for (TEntity* ent : *TEntity::entity_list) {
        auto* mesh = dynamic_cast<TMesh*>(ent);
        if (!mesh || mesh->Hidden() == 1 || mesh->brush->alpha == 0) continue;
        mesh->GetBounds();
        if (static_cast<int>(cam->EntityInFrustum(mesh)) == 0) continue;
        mesh->alpha_order = mesh->Alpha() != 0 ? cam->EntityDistanceSquared(mesh) : 0.0f;
        TGlobal::RenderListAdd(mesh, &list);
    }
    std::vector<TMesh*> order;
    for (TMesh* m : list) order.push_back(m);
    return order;
}

size_t DifferingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        if (!std::equal(a.begin() + i, a.begin() + i + 3, b.begin() + i)) ++n;
    return n;
}

// Random small scenes (brushes, effects, blends, textures of every kind,
// vertex colours, alpha, empty and animated surfaces, copies, orders, fog)
// drawn in one frame give exactly the pixels of drawing each mesh of the
// render list in turn, outside a walk, where every surface sends all of its
// state; the first frame (with every upload) and a later one alike.
TEST_F(RenderWalkTest, OneFrameDrawsEveryMeshAsIfAlone) {
    std::mt19937 texture_rng(99);
    const std::vector<TTexture*> pool = TexturePool(texture_rng);
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SceneMaker maker{std::mt19937(seed), pool};
        CameraClsColor(cam, maker.Below(256), maker.Below(256), maker.Below(256));
        CameraFogMode(cam, maker.Below(2));
        CameraFogRange(cam, 5, 30);
        CameraFogColor(cam, 200, 200, 255);
        TLight* light = CreateLight(1 + maker.Below(2));
        RotateEntity(light, maker.Uniform(-40, 40), maker.Uniform(-40, 40), 0);
        PositionEntity(light, 0, 0, 5);
        const std::vector<TMesh*> meshes = maker.Scene();

        std::vector<unsigned char> frames[2];
        for (int f = 0; f < 2; ++f) {
            RenderWorld();
            EXPECT_EQ(DrainGLErrors(), "") << "seed " << seed << " frame " << f;
            frames[f] = ReadRect(0, 0, 640, 480);
        }

        const std::vector<TMesh*> order = DrawOrder(cam);
        for (TMesh* m : meshes) HideEntity(m);
        RenderWorld();  // the background, the camera's view and the lights
        for (TMesh* m : order) {
            m->Alpha();
            m->Update();
        }
        EXPECT_EQ(DrainGLErrors(), "") << "seed " << seed << " alone";
        const std::vector<unsigned char> alone = ReadRect(0, 0, 640, 480);
        for (int f = 0; f < 2; ++f)
            EXPECT_EQ(DifferingPixels(frames[f], alone), 0u) << "seed " << seed << " frame " << f;

        TEntity::FreeEntities(*TEntity::entity_list);
        cam = TCamera::CreateCamera(nullptr);
    }
}

// The OpenGL state a walk leaves: what each mesh drawn alone would have left
// (fog back on after a mesh without it, the depth test of the last mesh, every
// texture unit off), and nothing known any more, so that a mesh drawn alone
// afterwards sends all of its state.
struct WalkState {
    bool fog, depth_test, cull_face, blend, alpha_test, colour_material;
    GLint depth_mask, blend_src, blend_dst, shade_model, matrix_mode;
    std::vector<int> units;  // per unit: 2D, cube, coordinate array enabled

    static WalkState Read() {
        WalkState w{};
        w.fog = glIsEnabled(GL_FOG);
        w.depth_test = glIsEnabled(GL_DEPTH_TEST);
        w.cull_face = glIsEnabled(GL_CULL_FACE);
        w.blend = glIsEnabled(GL_BLEND);
        w.alpha_test = glIsEnabled(GL_ALPHA_TEST);
        w.colour_material = glIsEnabled(GL_COLOR_MATERIAL);
        glGetIntegerv(GL_DEPTH_WRITEMASK, &w.depth_mask);
        glGetIntegerv(GL_BLEND_SRC, &w.blend_src);
        glGetIntegerv(GL_BLEND_DST, &w.blend_dst);
        glGetIntegerv(GL_SHADE_MODEL, &w.shade_model);
        glGetIntegerv(GL_MATRIX_MODE, &w.matrix_mode);
        GLint active = 0, client = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
        glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE_ARB, &client);
        for (int j = 0; j < 8; ++j) {
            glActiveTextureARB(GL_TEXTURE0_ARB + j);
            glClientActiveTextureARB(GL_TEXTURE0_ARB + j);
            w.units.push_back(glIsEnabled(GL_TEXTURE_2D) | glIsEnabled(GL_TEXTURE_CUBE_MAP) << 1 |
                              glIsEnabled(GL_TEXTURE_COORD_ARRAY) << 2);
        }
        glActiveTextureARB(active);
        glClientActiveTextureARB(client);
        return w;
    }
    std::string Text() const {
        std::string t = "fog " + std::to_string(fog) + " depth test " + std::to_string(depth_test) +
                        " cull " + std::to_string(cull_face) + " blend " + std::to_string(blend) + " alpha test " +
                        std::to_string(alpha_test) + " colour material " + std::to_string(colour_material) +
                        " depth mask " + std::to_string(depth_mask) + " blend func " + std::to_string(blend_src) +
                        "," + std::to_string(blend_dst) + " shade " + std::to_string(shade_model) + " matrix mode " +
                        std::to_string(matrix_mode) + " units";
        for (int u : units) t += " " + std::to_string(u);
        return t;
    }
};

TEST_F(RenderWalkTest, TheWalkLeavesTheStateOfTheLoneDrawsAndKnowsNothingAfterwards) {
    struct Case {
        const char* name;
        int first_order, last_order, last_fx, fog;
    };
    // Meshes of order > 0 draw first, order < 0 last.
    for (const Case& c : {Case{"fog back on, depth test off after a last mesh of effect 8, order -1", 0, -1, 8, 1},
                          Case{"fog off, as the camera has it, after a last mesh of effect 8", 0, -1, 8, 0},
                          Case{"depth test back on after a first mesh of order 1", 1, 0, 0, 1}}) {
        SCOPED_TRACE(c.name);
        CameraFogMode(cam, c.fog);
        TTexture* texture = SolidTexture(1, 0, 255, 0, 255);
        TMesh* first = TMesh::CreateMesh(nullptr);
        AddSquare(first, -2, 0, 10, 1.5f);
        EntityOrder(first, c.first_order);
        EntityTexture(first, texture, 0, 1);  // a unit besides unit 0
        TMesh* last = TMesh::CreateMesh(nullptr);
        AddSquare(last, 2, 0, 10, 1.5f);
        EntityOrder(last, c.last_order);
        EntityFX(last, c.last_fx);
        RenderWorld();
        EXPECT_EQ(DrainGLErrors(), "");
        const WalkState walked = WalkState::Read();

        // The same meshes drawn alone, each sending all of its state.
        const std::vector<TMesh*> order = DrawOrder(cam);
        ASSERT_EQ(order.size(), 2u);
        HideEntity(first);
        HideEntity(last);
        RenderWorld();
        for (TMesh* m : order) {
            m->Alpha();
            m->Update();
        }
        ShowEntity(first);
        ShowEntity(last);
        const WalkState alone = WalkState::Read();
        EXPECT_EQ(walked.Text(), alone.Text());
        EXPECT_EQ(walked.fog, c.fog == 1);

        // Behind the engine's back, then one mesh alone: every call is made.
        RenderWorld();
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glShadeModel(GL_FLAT);
        EntityOrder(first, 0);
        first->Alpha();
        first->Update();
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_EQ(GetInt(GL_SHADE_MODEL), GL_SMOOTH);
        EXPECT_EQ(DrainGLErrors(), "");
        TEntity::FreeEntities(*TEntity::entity_list);
        cam = TCamera::CreateCamera(nullptr);
    }
}

}  // namespace
