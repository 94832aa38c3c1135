// Entity appearance, naming and hierarchy queries, and sprites as meshes:
// everything here works without an OpenGL context.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/commands/appearance_commands.h"
#include "engine/commands/camera_commands.h"
#include "engine/commands/entity_commands.h"
#include "engine/commands/sprite_commands.h"
#include "engine/global.h"
#include "engine/material/brush.h"
#include "engine/material/texture.h"
#include "engine/mesh/mesh.h"
#include "engine/module.h"
#include "engine/scene/camera.h"
#include "engine/scene/pivot.h"
#include "engine/scene/sprite.h"

namespace {

// The entity list outlives a single test, so TearDown frees whatever is still listed. That is why
// the tests create entities freely and rarely free one themselves.
class AppearanceTest : public testing::Test {
protected:
    void SetUp() override { InitEngineModule(); }
    void TearDown() override { TEntity::FreeEntities(*TEntity::entity_list); }
};

// e -> a, b and a -> c, named after themselves.
struct Tree {
    // Members are initialised in the order they are declared, so each parent must stand above its
    // children; moving c above a would pass an uninitialised pointer. The order also puts a before
    // b among e's children, which the numbered queries rely on.
    TPivot* e = TPivot::CreatePivot(nullptr);
    TPivot* a = TPivot::CreatePivot(e);
    TPivot* b = TPivot::CreatePivot(e);
    TPivot* c = TPivot::CreatePivot(a);
    Tree() {
        e->NameEntity("e");
        a->NameEntity("a");
        b->NameEntity("b");
        c->NameEntity("c");
    }
};

TEST_F(AppearanceTest, ChildQueriesNumberChildrenAndDescendants) {
    Tree t;
    EXPECT_EQ(CountChildren(t.e), 2);
    EXPECT_EQ(CountChildren(t.c), 0);
    // Children are numbered from 1, so with two children both 0 and 3 are out of range and give
    // null.
    EXPECT_EQ(GetChild(t.e, 0), nullptr);
    EXPECT_EQ(GetChild(t.e, 1), t.a);
    EXPECT_EQ(GetChild(t.e, CountChildren(t.e)), t.b);  // the last one added
    EXPECT_EQ(GetChild(t.e, 3), nullptr);

    EXPECT_EQ(TEntity::CountAllChildren(t.e, 0), 3);
    // The second argument is a starting value that the descendants are added to: 10 + 3 = 13. A
    // null entity gives 0 and drops the starting value.
    EXPECT_EQ(TEntity::CountAllChildren(t.e, 10), 13);
    EXPECT_EQ(TEntity::CountAllChildren(nullptr, 10), 0);

    // Depth first, an entity before its children: a = 1, c = 2, b = 3.
    const std::vector<TEntity*> expected = {t.a, t.c, t.b};
    for (int n = 1; n <= 3; ++n) {
        // The walk counts in this variable, passed by reference, and compares it with n. It has to
        // start at 0 for every search, or the numbering would carry on from the last one.
        int count = 0;
        EXPECT_EQ(t.e->GetChildFromAll(n, count), expected[n - 1]) << "n = " << n;
    }
    int count = 0;
    // The third argument starts the walk at a instead of e, so only c is counted and number 2 is
    // not reached.
    EXPECT_EQ(t.e->GetChildFromAll(2, count, t.a), nullptr);  // a has one descendant
    EXPECT_EQ(count, 1);
    // A number past the last descendant ends the walk with null, having
    // counted every descendant once.
    count = 0;
    EXPECT_EQ(t.e->GetChildFromAll(4, count), nullptr);
    EXPECT_EQ(count, 3);
    count = 0;
    EXPECT_EQ(t.c->GetChildFromAll(1, count), nullptr);
}

TEST_F(AppearanceTest, FindChildSearchesEachSubtreeBeforeTheNextChild) {
    Tree t;
    t.c->NameEntity("x");
    t.b->NameEntity("x");
    // Both b and c are called "x" here. The deeper c wins because the subtree of a is searched
    // before its sibling b is looked at.
    EXPECT_EQ(FindChild(t.e, "x"), t.c);
    EXPECT_EQ(FindChild(t.e, "b"), nullptr);  // renamed
    EXPECT_EQ(FindChild(t.e, "X"), nullptr);  // names are case-sensitive
    EXPECT_EQ(FindChild(t.e, "e"), nullptr);  // the entity itself is not tested
    EXPECT_EQ(FindChild(t.a, "x"), t.c);
    EXPECT_EQ(EntityName(t.c), "x");
}

TEST_F(AppearanceTest, HiddenLooksAtEveryAncestor) {
    Tree t;
    struct Case {
        TEntity* hidden;
        TEntity* shown;
        int e, a, b, c;
    };
    const Case cases[] = {
        {nullptr, nullptr, 0, 0, 0, 0},
        {t.a, nullptr, 0, 1, 0, 1},
        {t.e, t.c, 1, 1, 1, 1},  // showing the child does not beat a hidden root
        {t.c, nullptr, 0, 0, 0, 1},
    };
    for (const Case& k : cases) {
        // The same tree serves every row, so the flags left by the previous row are cleared first.
        for (TEntity* x : {t.e, t.a, t.b, t.c}) ShowEntity(x);
        if (k.hidden) HideEntity(k.hidden);
        if (k.shown) ShowEntity(k.shown);
        EXPECT_EQ(t.e->Hidden(), k.e);
        EXPECT_EQ(t.a->Hidden(), k.a);
        EXPECT_EQ(t.b->Hidden(), k.b);
        EXPECT_EQ(t.c->Hidden(), k.c);
    }
    ShowEntity(t.c);
    HideEntity(t.e);
    ShowEntity(t.e);  // showing the root again shows its whole subtree
    EXPECT_EQ(t.c->Hidden(), 0);
}

TEST_F(AppearanceTest, EntityTextureClampsTheFrameAndGrowsTheSlotCount) {
    Ref<TTexture> four = new TTexture;
    four->no_frames = 4;
    struct Case {
        int frame;
        int expected;
    };
    // Four frames have the numbers 0 to 3, so -3 becomes 0 and 10 becomes 3. Each case gets a new
    // mesh, so no frame is left over from the case before.
    for (const Case& k : {Case{-3, 0}, Case{0, 0}, Case{2, 2}, Case{3, 3}, Case{10, 3}}) {
        TMesh* m = TMesh::CreateMesh(nullptr);
        EntityTexture(m, four.get(), k.frame, 0);
        EXPECT_EQ(m->brush->tex_frame, k.expected) << "frame " << k.frame;
        EXPECT_EQ(m->brush->tex[0].get(), four.get());
    }

    TMesh* m = TMesh::CreateMesh(nullptr);
    // The meshes from the loop above are still listed and hold references to the texture, so the
    // later check compares with this baseline and not with a fixed number.
    const int refs = four->RefCount();
    EntityTexture(m, four.get(), 0, 2);
    // The count is the highest slot used plus one: slot 2 gives 3, though slots 0 and 1 are empty.
    // Filling slot 0 afterwards must not shrink it to 1, or slot 2 would fall outside the count.
    EXPECT_EQ(m->brush->no_texs, 3);
    EXPECT_EQ(m->brush->tex[0].get(), nullptr);
    EXPECT_EQ(m->brush->tex[1].get(), nullptr);
    EntityTexture(m, four.get(), 0, 0);
    EXPECT_EQ(m->brush->no_texs, 3);
    EXPECT_EQ(four->RefCount(), refs + 2);  // shared by slots 0 and 2

    // A skin that did not load arrives as null: the slot is cleared.
    EntityTexture(m, nullptr, 5, 2);
    EXPECT_EQ(m->brush->tex[2].get(), nullptr);

    // Not a mesh: the entity's own brush takes it.
    TPivot* p = TPivot::CreatePivot(nullptr);
    EntityTexture(p, four.get(), 1, 0);
    EXPECT_EQ(p->brush->tex[0].get(), four.get());
    EXPECT_EQ(p->brush->tex_frame, 1);
}

TEST_F(AppearanceTest, BrushSettersAndPainting) {
    TMesh* m = TMesh::CreateMesh(nullptr);
    EntityColor(m, 255, 128, 0);
    EXPECT_FLOAT_EQ(m->brush->red, 1.0f);
    // Colours are given as 0 to 255 and stored as 0 to 1: 128 / 255 is about 0.50196.
    EXPECT_NEAR(m->brush->green, 0.50196f, 1e-5);
    EXPECT_FLOAT_EQ(m->brush->blue, 0.0f);
    EntityAlpha(m, 0.25f);
    EntityShininess(m, 0.75f);
    EntityFX(m, 17);
    EntityAutoFade(m, 10, 20);
    EXPECT_FLOAT_EQ(m->brush->alpha, 0.25f);
    EXPECT_FLOAT_EQ(m->brush->shine, 0.75f);
    EXPECT_EQ(m->brush->fx, 17);
    EXPECT_EQ(m->auto_fade, 1);
    EXPECT_FLOAT_EQ(m->fade_near, 10);
    EXPECT_FLOAT_EQ(m->fade_far, 20);

    // EntityBlend reaches every surface brush of a mesh.
    TSurface* s1 = m->CreateSurface(nullptr);
    TSurface* s2 = m->CreateSurface(nullptr);
    EntityBlend(m, 3);
    EXPECT_EQ(m->brush->blend, 3);
    EXPECT_EQ(s1->brush->blend, 3);
    EXPECT_EQ(s2->brush->blend, 3);

    Ref<TTexture> tex = new TTexture;
    Ref<TBrush> paint = TBrush::CreateBrush(0, 255, 0);
    paint->name = "green";
    paint->alpha = 0.5f;
    paint->blend = 2;
    paint->fx = 4;
    paint->tex_frame = 7;
    paint->tex[1] = tex;
    paint->no_texs = 2;
    // Set to a value other than the paint's 7, so that the check after the loop can tell an
    // untouched frame from a copied one.
    m->brush->tex_frame = 1;
    for (TEntity* target : {static_cast<TEntity*>(m),
                            static_cast<TEntity*>(TPivot::CreatePivot(nullptr))}) {
        PaintEntity(target, paint.get());
        const TBrush& b = *target->brush;
        EXPECT_EQ(b.name, "green");
        EXPECT_FLOAT_EQ(b.red, 0);
        EXPECT_FLOAT_EQ(b.green, 1);
        EXPECT_FLOAT_EQ(b.alpha, 0.5f);
        EXPECT_EQ(b.blend, 2);
        EXPECT_EQ(b.fx, 4);
        EXPECT_EQ(b.no_texs, 2);
        EXPECT_EQ(b.tex[1].get(), tex.get());
        // The values are copied into the entity's own brush. If the brush object itself were
        // shared, a later EntityColor on one painted entity would recolour the others.
        EXPECT_NE(target->brush.get(), paint.get());
    }
    EXPECT_EQ(m->brush->tex_frame, 1);  // the frame is not painted
    PaintEntity(m, nullptr);            // paints nothing
    EXPECT_EQ(m->brush->name, "green");
    // Surfaces keep their own brushes: only EntityBlend reaches them.
    EXPECT_EQ(s1->brush->fx, 0);
}

TEST_F(AppearanceTest, EntityOrderMovesOnlyCamerasInTheirList) {
    TCamera* c1 = CreateCamera();
    TCamera* c2 = CreateCamera();
    TCamera* c3 = CreateCamera();
    EntityOrder(c1, 2);
    EntityOrder(c3, 5);
    std::vector<TEntity*> cams;
    for (TEntity* c : *TCamera::camera_list) cams.push_back(c);
    // Higher orders come first: c3 has 5, c1 has 2 and c2 keeps 0.
    EXPECT_EQ(cams, (std::vector<TEntity*>{c3, c1, c2}));

    TMesh* m1 = TMesh::CreateMesh(nullptr);
    TMesh* m2 = TMesh::CreateMesh(nullptr);
    // For a mesh the order is only stored. With the camera rule m2 would move ahead of m1, but the
    // entity list keeps the order of creation.
    EntityOrder(m2, 5);
    EXPECT_EQ(m2->order, 5);
    std::vector<TEntity*> listed;
    for (TEntity* e : *TEntity::entity_list)
        if (e == m1 || e == m2) listed.push_back(e);
    EXPECT_EQ(listed, (std::vector<TEntity*>{m1, m2}));

    // A freed camera does not come back through its order.
    Ref<TCamera> keep(c2);
    FreeEntity(c2);
    EntityOrder(c2, 9);
    EXPECT_FALSE(TCamera::camera_list->Contains(c2));
}

TEST_F(AppearanceTest, BoundingSphereOfPivotsAndMeshes) {
    TPivot* p = TPivot::CreatePivot(nullptr);
    PositionEntity(p, 1, 2, 3);
    float x, y, z, r;
    p->BoundingSphereNew(x, y, z, r);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, 2);
    EXPECT_FLOAT_EQ(z, 3);
    EXPECT_FLOAT_EQ(r, 0);
    MeshCullRadius(p, 4);  // no scale for entities that are not meshes
    ScaleEntity(p, 3, 3, 3);
    p->BoundingSphereNew(x, y, z, r);
    EXPECT_FLOAT_EQ(r, 4);

    // A mesh uses its box centre in world space and its largest global scale.
    TMesh* m = TMesh::CreateMesh(p);
    // The pivot is the mesh's parent, so its scale of 3 would multiply into the mesh's global
    // scale. Its position (1, 2, 3) stays and shifts the sphere's centre below.
    ScaleEntity(p, 1, 1, 1);
    // The box centre is (1, 0, 5). The mesh has no offset of its own, so adding the parent's
    // position gives (2, 2, 8).
    m->min_x = 0, m->max_x = 2;
    m->min_y = -1, m->max_y = 1;
    m->min_z = 4, m->max_z = 6;
    MeshCullRadius(m, 5);
    // A radius set by hand is stored negated, while the one GetBounds works out for a sprite
    // further down is positive. The sphere uses the magnitude: 5 times the largest scale 2 gives
    // 10.
    EXPECT_FLOAT_EQ(m->cull_radius, -5);
    ScaleEntity(m, 1, 2, 1);
    m->BoundingSphereNew(x, y, z, r);
    EXPECT_FLOAT_EQ(x, 1 + 1);
    EXPECT_FLOAT_EQ(y, 2 + 0);
    EXPECT_FLOAT_EQ(z, 3 + 5);
    EXPECT_FLOAT_EQ(r, 10);
    // The largest product compared with signs, then its magnitude.
    ScaleEntity(m, -3, 0.5f, 1);
    m->BoundingSphereNew(x, y, z, r);
    EXPECT_FLOAT_EQ(r, 5);
}

TEST_F(AppearanceTest, MatElementsNamesAndClasses) {
    TPivot* p = TPivot::CreatePivot(nullptr);
    PositionEntity(p, 4, 5, 6);
    EXPECT_FLOAT_EQ(GetMatElement(p, 3, 0), 4);
    EXPECT_FLOAT_EQ(GetMatElement(p, 3, 2), -6);  // stored form
    EXPECT_FLOAT_EQ(GetMatElement(p, 3, 3), 1);
    // Indices outside 0 to 3 give 0 instead of reading past the 4 x 4 grid.
    for (auto [row, col] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 4}, {100, 100}})
        EXPECT_EQ(GetMatElement(p, row, col), 0) << row << "," << col;

    EXPECT_EQ(EntityClass(p), "Pivot");
    EXPECT_EQ(EntityClass(CreateCamera()), "Camera");
    EXPECT_EQ(EntityClass(TMesh::CreateMesh(nullptr)), "Mesh");
    EXPECT_EQ(EntityClass(CreateSprite()), "Sprite");
    EXPECT_EQ(EntityClass(CopyEntity(CreateSprite(), nullptr)), "Sprite");
}

TEST_F(AppearanceTest, NewSpriteIsAFullBrightSquare) {
    TSprite* s = CreateSprite();
    ASSERT_EQ(s->CountSurfaces(), 1);
    // Surfaces are numbered from 1, but the vertices and triangles inside them from 0.
    TSurface* surf = s->GetSurface(1);
    ASSERT_EQ(surf->CountVertices(), 4);
    ASSERT_EQ(surf->CountTriangles(), 2);
    // The columns are x, y, z, u, v. The v coordinate runs against y: the lower edge at y = -1 has
    // v = 1.
    const float expected[4][5] = {
        {-1, -1, 0, 0, 1}, {-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {1, -1, 0, 1, 1}};
    for (int v = 0; v < 4; ++v) {
        EXPECT_FLOAT_EQ(surf->VertexX(v), expected[v][0]) << v;
        EXPECT_FLOAT_EQ(surf->VertexY(v), expected[v][1]) << v;
        EXPECT_FLOAT_EQ(surf->VertexZ(v), expected[v][2]) << v;
        EXPECT_FLOAT_EQ(surf->VertexU(v, 0), expected[v][3]) << v;
        EXPECT_FLOAT_EQ(surf->VertexV(v, 0), expected[v][4]) << v;
    }
    // Both triangles use the diagonal from corner 0 to corner 2, so together they cover the square
    // once.
    const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int t = 0; t < 2; ++t)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(surf->TriangleVertex(t, c), tris[t][c]);
    EXPECT_EQ(s->brush->fx, 1);
    EXPECT_EQ(s->view_mode, 1);
    EXPECT_FLOAT_EQ(s->scale_x, 1);
    EXPECT_FLOAT_EQ(s->scale_y, 1);

    s->GetBounds();
    EXPECT_FLOAT_EQ(s->min_x, -1);
    EXPECT_FLOAT_EQ(s->max_x, 1);
    EXPECT_FLOAT_EQ(s->min_y, -1);
    EXPECT_FLOAT_EQ(s->max_y, 1);
    EXPECT_FLOAT_EQ(s->min_z, 0);
    EXPECT_FLOAT_EQ(s->max_z, 0);
    // This is the half diagonal of a cube with side 2, about 1.732. The flat square's own half
    // diagonal would be only about 1.414.
    EXPECT_NEAR(s->cull_radius, std::sqrt(3.0f), 1e-5);
}

TEST_F(AppearanceTest, SpriteSettersAndCopy) {
    TPivot* parent = TPivot::CreatePivot(nullptr);
    TSprite* s = CreateSprite(parent);
    RotateSprite(s, 30);
    ScaleSprite(s, 2, 3);
    HandleSprite(s, 0.5f, -0.5f);
    SpriteViewMode(s, 2);
    EntityAutoFade(s, 5, 50);
    // A marker written straight into the draw matrix, to show that the copy takes the matrix over
    // as it is.
    s->mat_sp.grid[1][2] = 7;
    EXPECT_FLOAT_EQ(s->angle, 30);
    EXPECT_FLOAT_EQ(s->handle_y, -0.5f);

    // CopyEntity returns the base type. The cast gives null if the copy is not a sprite, and the
    // assertion then stops the test before the pointer is used.
    auto* copy = dynamic_cast<TSprite*>(CopyEntity(s, parent));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent, parent);
    EXPECT_FLOAT_EQ(copy->angle, 30);
    EXPECT_FLOAT_EQ(copy->scale_x, 2);
    EXPECT_FLOAT_EQ(copy->scale_y, 3);
    EXPECT_FLOAT_EQ(copy->handle_x, 0.5f);
    EXPECT_FLOAT_EQ(copy->handle_y, -0.5f);
    EXPECT_EQ(copy->view_mode, 2);
    EXPECT_EQ(copy->auto_fade, 1);
    EXPECT_FLOAT_EQ(copy->fade_far, 50);
    EXPECT_FLOAT_EQ(copy->mat_sp.grid[1][2], 7);
    EXPECT_EQ(copy->brush->fx, 1);
    EXPECT_EQ(copy->reset_bounds, 1);
    EXPECT_NE(copy->col_tree.get(), s->col_tree.get());

    // The square is shared, the brush is not.
    EXPECT_EQ(copy->no_surfs, 1);
    EXPECT_EQ(copy->GetSurface(1), s->GetSurface(1));
    Ref<TBrush> red = TBrush::CreateBrush(255, 0, 0);
    // Painting red through the copy also shows on the source, because both hold the same surface
    // and the surface owns that brush. EntityColor below changes the copy's entity brush alone, so
    // the source stays white.
    copy->PaintMesh(red.get());
    EXPECT_FLOAT_EQ(s->GetSurface(1)->brush->green, 0);
    EntityColor(copy, 0, 0, 255);
    EXPECT_FLOAT_EQ(s->brush->red, 1);
    EXPECT_FLOAT_EQ(s->brush->blue, 1);
    EXPECT_FLOAT_EQ(copy->brush->red, 0);
}

// Where a matrix takes a point of the sprite's square, in stored space.
std::array<float, 3> Apply(const TMatrix& m, float x, float y) {
    std::array<float, 3> out{};
    // The first index of grid is the column, and column 3 is the translation. Column 2 is left out
    // because the square lies at z = 0.
    for (int r = 0; r < 3; ++r) out[r] = m.grid[0][r] * x + m.grid[1][r] * y + m.grid[3][r];
    return out;
}

TEST_F(AppearanceTest, ViewModesGiveTheDrawMatrix) {
    TCamera* cam = CreateCamera();
    // The camera is turned and moved off the origin, so a matrix built from the world's axes, or
    // placed at the camera, would fail the checks.
    RotateEntity(cam, 10, 30, 0);
    PositionEntity(cam, -2, 1, 0);
    for (int mode : {0, 1, 3, 2}) {
        TSprite* s = CreateSprite();
        PositionEntity(s, 3, 4, 5);
        RotateEntity(s, 0, 0, 45);
        // Taken by value before UpdateSprites, which overwrites the rotation part of s->mat in the
        // facing modes. The expected position and the free mode's axes both come from this copy.
        const TMatrix own = s->mat;
        SpriteViewMode(s, mode);
        RotateSprite(s, 90);
        ScaleSprite(s, 2, 3);
        HandleSprite(s, 1, 0);
        TList<TMesh> list;
        list.AddLast(s);
        TGlobal::UpdateSprites(cam, &list);

        // Facing: the handle moves first, then the scale, the roll, and the
        // camera's axes at the sprite's own position. Free: only the scale,
        // under the sprite's own axes.
        const TMatrix& axes = mode == 2 ? own : cam->mat;
        for (auto [qx, qy] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 1.0f}}) {
            // Mode 2 ignores the roll and the handle: the point (-1, 1) goes to (-2, 3) along the
            // sprite's own axes.
            float a = 2 * qx, b = 3 * qy;
            if (mode != 2) {
                // The handle (1, 0) is subtracted, the scale is (2, 3), and a roll of 90 takes (x,
                // y) to (-y, x). The point (-1, 1) becomes (-2, 1), then (-4, 3), then (-3, -4).
                a = -3 * qy;
                b = 2 * (qx - 1);
            }
            const auto got = Apply(s->mat_sp, qx, qy);
            for (int r = 0; r < 3; ++r)
                EXPECT_NEAR(got[r], own.grid[3][r] + a * axes.grid[0][r] + b * axes.grid[1][r],
                            1e-5)
                    << "mode " << mode << " point " << qx << "," << qy << " row " << r;
        }
        // Facing rewrites the sprite's world matrix with the camera's axes.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                EXPECT_FLOAT_EQ(s->mat.grid[c][r], (mode == 2 ? own : cam->mat).grid[c][r]);
        // Only the axes are replaced when facing. The position stays the sprite's own in every
        // mode, with z = 5 stored as -5.
        EXPECT_FLOAT_EQ(s->mat.grid[3][2], -5);
    }
}

}  // namespace
