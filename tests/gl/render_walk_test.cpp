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

}  // namespace
