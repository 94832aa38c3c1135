// Render order, fading and the blending decision: everything that is decided
// before a single OpenGL call, so no context is needed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/global.h"
#include "engine/material/brush.h"
#include "engine/material/texture.h"
#include "engine/mesh/mesh.h"
#include "engine/module.h"
#include "engine/render/render_list.h"
#include "engine/scene/camera.h"

namespace {

// Feeds the same meshes to two ways of ordering them, the insertion walk of TGlobal::RenderListAdd
// and TRenderList, and requires equal results on a written table, on random scenes and over
// changing frames. Two further tests check the fade value by distance and the blending decision
// per surface. The fixture initialises the engine before each test and frees the entity list after
// it, while meshes made through Mesh() are kept in meshes_ because the tests work with raw
// pointers to them. Orders are compared as strings of mesh names.
class RenderOrderTest : public ::testing::Test {
protected:
    void SetUp() override { InitEngineModule(); }
    void TearDown() override { TEntity::FreeEntities(*TEntity::entity_list); }

    // Sets the sorting keys directly, so no camera or position is needed. The returned pointer
    // relies on the reference kept in meshes_.
    TMesh* Mesh(const std::string& name, int order, float alpha_order) {
        meshes_.emplace_back(new TMesh);
        TMesh* m = meshes_.back().get();
        m->name = name;
        m->order = order;
        m->alpha_order = alpha_order;
        return m;
    }

    std::vector<Ref<TMesh>> meshes_;
};

// Joins the names with single spaces in list order, in the same form as the overload below, so
// that both results can be compared with one expected string.
std::string Names(const TList<TMesh>& list) {
    std::string out;
    for (TMesh* m : list) out += (out.empty() ? "" : " ") + m->name;
    return out;
}

std::string Names(TRenderList& list) {
    std::string out;
    for (const Ref<TMesh>& m : list.Meshes()) out += (out.empty() ? "" : " ") + m->name;
    return out;
}

// Meshes in entity-list order with their order and squared distance (0 for
// opaque), and the draw order both the walk and the render list must give.
TEST_F(RenderOrderTest, DrawOrderTable) {
    struct Entry {
        const char* name;
        int order;
        float alpha_order;
    };
    struct Case {
        const char* what;
        std::vector<Entry> meshes;
        const char* drawn;
    };
    // In the row with P2, P1blend and B100, the mesh at 100 moves ahead of the blended one at 25
    // but stops behind P2, whose distance of 0 marks it as opaque.
    const Case cases[] = {
        {"opaque meshes of order 0 are drawn in reverse",
         {{"M1", 0, 0}, {"M2", 0, 0}, {"M3", 0, 0}},
         "M3 M2 M1"},
        {"positive orders first, largest first; negative orders last, -1 first",
         {{"M1", 0, 0}, {"N3", -3, 0}, {"P1", 1, 0}, {"M2", 0, 0}, {"N1", -1, 0}, {"P2", 2, 0},
          {"M3", 0, 0}},
         "P2 P1 M3 M2 M1 N1 N3"},
        {"equal positive orders: later first; equal negative orders: later after",
         {{"P1a", 1, 0}, {"N1a", -1, 0}, {"P1b", 1, 0}, {"N1b", -1, 0}},
         "P1b P1a N1a N1b"},
        {"blended meshes far to near, after the opaque ones, before negative orders",
         {{"B100", 0, 100}, {"N1", -1, 0}, {"M1", 0, 0}, {"B400", 0, 400}, {"M2", 0, 0}},
         "M2 M1 B400 B100 N1"},
        {"blended meshes at equal distance: the later one after",
         {{"Ba", 0, 50}, {"Bb", 0, 50}},
         "Ba Bb"},
        {"a blended mesh of order 0 passes over nearer blended meshes of positive order",
         {{"P2", 2, 0}, {"P1blend", 1, 25}, {"B100", 0, 100}},
         "P2 B100 P1blend"},
        {"...and lands at the front when every element is nearer and blended",
         {{"P1blend", 1, 25}, {"B100", 0, 100}},
         "B100 P1blend"},
    };
    for (const Case& k : cases) {
        TList<TMesh> walked;
        TRenderList fast;
        for (const Entry& e : k.meshes) {
            TMesh* m = Mesh(e.name, e.order, e.alpha_order);
            // Both lists receive the meshes in the same sequence, because arrival order settles
            // ties: of two meshes with order 1, the later is drawn first.
            TGlobal::RenderListAdd(m, &walked);
            fast.Add(m);
        }
        EXPECT_EQ(Names(walked), k.drawn) << k.what;
        EXPECT_EQ(Names(fast), k.drawn) << k.what;
    }
}

// The render list gives exactly the walk's order on random scenes: few
// distinct orders and distances so that ties are common, NaN distances, and
// lists long enough for deep trees.
TEST_F(RenderOrderTest, RenderListMatchesTheWalkOnRandomScenes) {
    // A fixed seed, so a failing scene number can be reproduced.
    std::mt19937 rng(12345);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    TRenderList fast;  // reused across scenes, as RenderCamera reuses it
    for (int scene = 0; scene < 300; ++scene) {
        // The first 250 scenes have 1 to 40 meshes, the last 50 up to 600; no scene is empty.
        const int count = 1 + static_cast<int>(rng() % (scene < 250 ? 40 : 600));
        TList<TMesh> walked;
        // The render list is emptied before the fixture lets go of the previous scene's meshes.
        fast.Clear();
        meshes_.clear();
        for (int i = 0; i < count; ++i) {
            const int r = static_cast<int>(rng() % 10);
            // Half the meshes get order 0 outright and the rest -3 to 3, so 0 stays the commonest
            // order.
            const int order = r < 5 ? 0 : static_cast<int>(rng() % 7) - 3;
            float alpha_order = 0;
            const int a = static_cast<int>(rng() % 8);
            // Three in eight meshes stay opaque; the others get a distance from 10 to 60 in steps
            // of ten, and a quarter of those with a == 7 have it replaced by NaN.
            if (a >= 3) alpha_order = static_cast<float>(1 + rng() % 6) * 10.0f;
            if (a == 7 && rng() % 4 == 0) alpha_order = nan;
            TMesh* m = Mesh(std::to_string(i), order, alpha_order);
            TGlobal::RenderListAdd(m, &walked);
            fast.Add(m);
        }
        ASSERT_EQ(fast.Count(), walked.Count());
        ASSERT_EQ(Names(fast), Names(walked)) << "scene " << scene;
    }
}

// Frame after frame the list is gathered again; where nothing changed it keeps
// the last order without building it, and any change (a mesh moved in depth,
// changed order, came, went or changed places in the list) gives the walk's
// order again.
TEST_F(RenderOrderTest, RenderListKeepsItsOrderOnlyWhileNothingChanged) {
    std::mt19937 rng(777);
    // Holds raw pointers in list order. A mesh erased from here stays alive through meshes_.
    std::vector<TMesh*> scene;
    for (int i = 0; i < 60; ++i)
        scene.push_back(Mesh(std::to_string(i), static_cast<int>(rng() % 3) - 1,
                             rng() % 2 ? 0.0f : static_cast<float>(rng() % 5) * 10));
    TRenderList fast;
    for (int frame = 0; frame < 200; ++frame) {
        // Values 0 to 4 pick one kind of change, and 5 leaves the scene alone.
        const int change = static_cast<int>(rng() % 6);
        TMesh* m = scene[rng() % scene.size()];
        switch (change) {
            case 0: m->alpha_order = static_cast<float>(rng() % 5) * 10; break;
            case 1: m->order = static_cast<int>(rng() % 3) - 1; break;
            case 2:
                // At least one mesh must remain, since the picks take a remainder by scene.size().
                if (scene.size() > 1) scene.erase(scene.begin() + rng() % scene.size());
                break;
            case 3: scene.insert(scene.begin() + rng() % scene.size(), Mesh("new", 0, 20)); break;
            case 4: std::swap(scene[rng() % scene.size()], scene[rng() % scene.size()]); break;
            default: break;  // nothing moved
        }
        TList<TMesh> walked;
        // The list is emptied and gathered again in each frame, even when the scene is the same,
        // so any reuse has to come from comparing what was added.
        fast.Clear();
        for (TMesh* mesh : scene) {
            TGlobal::RenderListAdd(mesh, &walked);
            fast.Add(mesh);
        }
        // Names reads the render list before Reused is asked about it below.
        ASSERT_EQ(Names(fast), Names(walked)) << "frame " << frame << " change " << change;
        // Reuse is checked just where the outcome is certain. A new depth or order may equal the
        // old one, and a swap may pick the same place twice, so those frames check the order
        // alone.
        if (change == 5) {
            EXPECT_TRUE(fast.Reused()) << "frame " << frame;
        }
        if (change == 3) {
            EXPECT_FALSE(fast.Reused()) << "frame " << frame;
        }
    }
    // A list built but never drawn leaves nothing to reuse for the next.
    fast.Clear();
    for (TMesh* mesh : scene) fast.Add(mesh);
    fast.Clear();
    // 5 lies above the orders used in the scene, -1 to 1, so an order kept from this gathering
    // would wrongly put the mesh first.
    scene[0]->order = 5;
    for (TMesh* mesh : scene) fast.Add(mesh);
    // Put back after the mesh was added but before the list is cleared, so the last gathering sees
    // order 0. No names are read from the render list in between.
    scene[0]->order = 0;
    fast.Clear();
    TList<TMesh> walked;
    for (TMesh* mesh : scene) {
        TGlobal::RenderListAdd(mesh, &walked);
        fast.Add(mesh);
    }
    EXPECT_EQ(Names(fast), Names(walked));
}

TEST_F(RenderOrderTest, AutoFadeByDistance) {
    TCamera* cam = TCamera::CreateCamera(nullptr);
    TMesh* mesh = TMesh::CreateMesh(nullptr);
    // Fading runs from 10 to 20, so distance 15 gives (15 - 10) / (20 - 10) = 0.5; nearer than 10
    // stays at 0 and beyond 20 at 1.
    mesh->EntityAutoFade(10, 20);
    struct Case {
        float distance, fade_alpha;
    };
    for (const Case& k : {Case{5, 0}, Case{10, 0}, Case{15, 0.5f}, Case{20, 1}, Case{25, 1}}) {
        mesh->PositionEntity(0, 0, k.distance, 0);
        // A value outside 0 to 1, so a call that leaves the field untouched fails, even where 0 is
        // expected.
        mesh->fade_alpha = -7;
        TGlobal::AutoFade(cam, mesh);
        EXPECT_FLOAT_EQ(mesh->fade_alpha, k.fade_alpha) << "distance " << k.distance;
    }
}

TEST_F(RenderOrderTest, AlphaDecidesPerSurface) {
    Ref<TTexture> alpha_texture(new TTexture);
    alpha_texture->flags = 2;
    Ref<TTexture> masked_texture(new TTexture);
    masked_texture->flags = 4;
    // The defaults describe an opaque brush, so a row in the table names just what departs from
    // it: {1, 3} is alpha 1 with blend 3.
    struct Setting {
        float alpha = 1;
        int blend = 0, fx = 0;
        TTexture* tex0 = nullptr;
        TTexture* tex1 = nullptr;
    };
    // Writes each field, null textures included, so nothing from the brush's initial state affects
    // a row.
    auto apply = [](TBrush& b, const Setting& s) {
        b.alpha = s.alpha;
        b.blend = s.blend;
        b.fx = s.fx;
        b.tex[0] = s.tex0;
        b.tex[1] = s.tex1;
    };
    struct Case {
        const char* what;
        Setting entity, first, second;
        float fade_alpha;
        int result, first_enable, second_enable;
    };
    // The last three numbers are the mesh's result and the flags of the two surfaces. An entity
    // setting that blends reaches both surfaces, while a surface's own brush affects itself alone:
    // blend 3 on the second gives 1, 0, 1.
    const Case cases[] = {
        {"all opaque", {}, {}, {}, 0, 0, 0, 0},
        {"entity alpha 0.5", {0.5f}, {}, {}, 0, 1, 1, 1},
        {"entity multiply", {1, 2}, {}, {}, 0, 1, 1, 1},
        {"entity add", {1, 3}, {}, {}, 0, 1, 1, 1},
        {"entity alpha blend 1 is opaque", {1, 1}, {}, {}, 0, 0, 0, 0},
        {"entity forced", {1, 0, 32}, {}, {}, 0, 1, 1, 1},
        {"entity alpha texture", {1, 0, 0, alpha_texture.get()}, {}, {}, 0, 1, 1, 1},
        {"masked texture is opaque", {1, 0, 0, masked_texture.get()}, {}, {}, 0, 0, 0, 0},
        {"alpha texture in slot 1 is not looked at", {1, 0, 0, nullptr, alpha_texture.get()}, {},
         {}, 0, 0, 0, 0},
        {"first surface blended by its own brush", {}, {0.5f}, {}, 0, 1, 1, 0},
        {"second surface blended, first stays opaque", {}, {}, {1, 3}, 0, 1, 0, 1},
        {"surface alpha texture", {}, {1, 0, 0, alpha_texture.get()}, {}, 0, 1, 1, 0},
        {"fading blends every surface", {}, {}, {}, 0.25f, 1, 1, 1},
    };
    for (const Case& k : cases) {
        Ref<TMesh> mesh(new TMesh);
        TSurface* a = mesh->CreateSurface(nullptr);
        TSurface* b = mesh->CreateSurface(nullptr);
        apply(*mesh->brush, k.entity);
        apply(*a->brush, k.first);
        apply(*b->brush, k.second);
        mesh->fade_alpha = k.fade_alpha;
        // 7 is neither flag value, so a surface that Alpha() skips is noticed, for instance if it
        // stopped at the first blended one.
        a->alpha_enable = b->alpha_enable = 7;
        // Must come before the flag checks, as this call is what sets alpha_enable on both
        // surfaces.
        EXPECT_EQ(mesh->Alpha(), k.result) << k.what;
        EXPECT_EQ(a->alpha_enable, k.first_enable) << k.what;
        EXPECT_EQ(b->alpha_enable, k.second_enable) << k.what;
    }
}

}  // namespace
