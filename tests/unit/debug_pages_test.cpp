// The debug view's texts and 3D helpers: everything here works without an
// OpenGL context.
#include <gtest/gtest.h>

#include <string>

#include "engine/diagnostics/debug_pages.h"
#include "engine/diagnostics/debug_view.h"
#include "engine/global.h"
#include "engine/material/brush.h"
#include "engine/material/texture.h"
#include "engine/mesh/mesh.h"
#include "engine/module.h"
#include "engine/scene/camera.h"
#include "engine/scene/pivot.h"
#include "platform/text.h"

// GoogleTest finds this printer by argument-dependent lookup, which does not reach into the
// unnamed namespace below, so it has to stand outside it. A failed comparison of DebugLines then
// shows each line as (0, 80) "No surface" and not as raw bytes.
void PrintTo(const DebugLine& l, std::ostream* os) { *os << "(" << l.x << ", " << l.y << ") \"" << l.text << "\""; }

namespace {

class DebugPagesTest : public testing::Test {
protected:
    void SetUp() override {
        InitEngineModule();
        // The flag is static and two tests switch it to 0, so each test has to start by switching
        // it on again.
        TDebug::debug_helpers = 1;
    }
    // Entities register in one global list, and handing that list to FreeEntities keeps one test's
    // entities out of the next.
    void TearDown() override { TEntity::FreeEntities(*TEntity::entity_list); }
};

// The text at (x, y), or "<none>".
std::string At(const DebugLines& lines, int x, int y) {
    // Returns the first match, so a second line at the same position would go unnoticed here.
    // Tests that must rule out extra lines compare the whole DebugLines or its size.
    for (const DebugLine& l : lines)
        if (l.x == x && l.y == y) return l.text;
    return "<none>";
}

// A mesh with one surface of `tris` triangles over the corners (0,0,0),
// (1,0,0), (0,1,0).
TMesh* MeshWithTriangles(int tris, TEntity* parent = nullptr) {
    TMesh* mesh = TMesh::CreateMesh(parent);
    TSurface* s = mesh->CreateSurface(nullptr);
    s->AddVertex(0, 0, 0);
    s->AddVertex(1, 0, 0);
    s->AddVertex(0, 1, 0);
    // The triangles all share the same three vertices, so the surface has 3 vertices whatever
    // `tris` is. That sets it apart from the highlight copy, which has three for each triangle.
    for (int i = 0; i < tris; ++i) s->AddTriangle(0, 1, 2);
    return mesh;
}

TEST_F(DebugPagesTest, SmallMagnitudesShowAsZero) {
    const std::string zero = StringFromFloat(0);
    struct Case {
        float value;
        std::string text;
    };
    // The cut-off works on the magnitude and leaves out the limit itself: 0.00003 and -0.00005
    // become zero, while 0.0001 and -0.0001 keep their own text.
    for (const Case& c : {Case{0.00003f, zero}, Case{-0.00005f, zero}, Case{0.0001f, StringFromFloat(0.0001f)},
                          Case{-0.0001f, StringFromFloat(-0.0001f)}, Case{1.5f, "1.50000000"}})
        EXPECT_EQ(DebugValue(c.value), c.text) << c.value;
}

TEST_F(DebugPagesTest, PositionPageGlobalLocalAndMatrixByRows) {
    TPivot* parent = TPivot::CreatePivot(nullptr);
    // The parent's offset keeps the two X lines apart: the global one is about 10, while the local
    // 0.00003 is small enough to show as zero.
    parent->PositionEntity(10, 0, 0, 0);
    TPivot* ent = TPivot::CreatePivot(parent);
    ent->PositionEntity(0.00003f, 2, 3, 0);
    ent->RotateEntity(0, 90, 0, 0);
    // Distinct values show which element lands where; one below 0.0001.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) ent->mat.grid[c][r] = static_cast<float>(10 * c + r);
    // Replaces the 12 written by the loop. Column 1, row 2 is drawn at x 100 and y 400 + 20 x 2 =
    // 440, where the last check expects zero.
    ent->mat.grid[1][2] = -0.00005f;

    const DebugLines lines = DebugPositionLines(ent);
    EXPECT_EQ(At(lines, 0, 40), "1. Entity Position Info");
    EXPECT_EQ(At(lines, 0, 80), "Global:");
    // The expected text is read after the matrix was overwritten, so it follows the entity's
    // present state, as the page does, and not the position set above.
    EXPECT_EQ(At(lines, 0, 100), "X: " + DebugValue(ent->EntityX(1)));
    EXPECT_EQ(At(lines, 0, 240), "Local:");
    EXPECT_EQ(At(lines, 0, 260), "X: " + StringFromFloat(0));
    EXPECT_EQ(At(lines, 0, 280), "Y: " + StringFromFloat(2));
    EXPECT_EQ(At(lines, 0, 300), "Z: " + StringFromFloat(3));
    EXPECT_EQ(At(lines, 0, 340), "Yaw: " + StringFromFloat(ent->EntityYaw(0)));
    EXPECT_EQ(At(lines, 0, 360), "Roll: " + StringFromFloat(0));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(At(lines, 100 * c, 400 + 20 * r), DebugValue(ent->mat.grid[c][r])) << c << "," << r;
    EXPECT_EQ(At(lines, 300, 400), StringFromFloat(30));  // translation column at x 300
    EXPECT_EQ(At(lines, 100, 440), StringFromFloat(0));
}

TEST_F(DebugPagesTest, SurfacePage) {
    TPivot* pivot = TPivot::CreatePivot(nullptr);
    // Comparing the whole list also proves that nothing else is written: a pivot gets this one
    // message, without the page title.
    EXPECT_EQ(DebugSurfaceLines(pivot, nullptr, 0), (DebugLines{{0, 80, "Entity is not a mesh!"}}));

    // A mesh without surfaces differs from a pivot: it gets the title and then "No surface".
    TMesh* empty = TMesh::CreateMesh(nullptr);
    EXPECT_EQ(DebugSurfaceLines(empty, nullptr, 0), (DebugLines{{0, 40, "2. Surface Info"}, {0, 80, "No surface"}}));

    TMesh* mesh = MeshWithTriangles(4);
    TSurface* second = mesh->CreateSurface(nullptr);
    // One vertex and no triangles, against 3 and 4 in the first surface. Each count is shown as
    // the surface's own over the mesh's total, which gives 1/4 and 0/4.
    second->AddVertex(0, 0, 0);
    second->alpha_enable = 1;
    second->vmin = 3;
    second->vmax = 7;
    const DebugLines expected = {{0, 40, "2. Surface Info"}, {0, 80, "Surface 2/2"},
                                 {0, 100, "Vertices: 1/4"},  {0, 120, "Triangles: 0/4"},
                                 {0, 160, "Alpha Enabled: 1"}, {0, 200, "Surf Vmin: 3"},
                                 {0, 220, "Surf Vmax: 7"}};
    // The last argument is the surface's number counted from 1; it is the first 2 in "Surface
    // 2/2", and the mesh's surface count is the second.
    EXPECT_EQ(DebugSurfaceLines(mesh, second, 2), expected);
}

TEST_F(DebugPagesTest, BrushPageShowsTheFirstFourLayersThatHoldATexture) {
    TMesh* mesh = MeshWithTriangles(1);
    TBrush* b = mesh->GetSurface(1)->brush;
    b->name = "skin";
    b->red = 0.5f;
    b->blend = 3;
    b->fx = 16;
    // Slot 1 is a gap inside the first four and slot 5 lies beyond them, so skipping an empty slot
    // and stopping after slot 3 are both tested.
    for (int k : {0, 2, 5}) {
        Ref<TTexture> t = new TTexture;
        t->file = "layer" + std::to_string(k) + ".png";
        t->flags = 9;
        // The blend differs by slot, so "Tex2 Blend: 2" can only have come from slot 2.
        t->blend = k;
        b->tex[k] = t;
    }
    const DebugLines lines = DebugBrushLines(mesh, mesh->GetSurface(1), 1);
    EXPECT_EQ(At(lines, 0, 40), "3. Brush Info");
    EXPECT_EQ(At(lines, 0, 80), "Surface 1/1 Brush:");
    EXPECT_EQ(At(lines, 0, 100), "Name: skin");
    EXPECT_EQ(At(lines, 0, 120), "Red: 0.500000000");
    EXPECT_EQ(At(lines, 0, 200), "Blend: 3");
    EXPECT_EQ(At(lines, 0, 220), "FX: 16");
    EXPECT_EQ(At(lines, 0, 240), "Tex0 Name: layer0.png");
    EXPECT_EQ(At(lines, 0, 260), "Tex0 Flags: 9");
    EXPECT_EQ(At(lines, 0, 280), "Tex0 Blend: 0");
    EXPECT_EQ(At(lines, 0, 300), "<none>");  // slot 1 is empty
    // Each slot owns three lines, 60 units, whether or not it holds a texture. Slot 2 therefore
    // starts at 240 + 2 x 60 = 360, and the gap left by slot 1 stays blank.
    EXPECT_EQ(At(lines, 0, 360), "Tex2 Name: layer2.png");
    EXPECT_EQ(At(lines, 0, 400), "Tex2 Blend: 2");
    EXPECT_EQ(At(lines, 0, 420), "<none>");
    // The terms are the page title, the surface brush's heading with its seven values, three lines
    // for each of two textures, the entity brush's heading and its seven values: 23 in all.
    EXPECT_EQ(lines.size(), 1u + 8 + 6 + 1 + 7);  // slot 5 is not shown
    EXPECT_EQ(At(lines, 200, 80), "Entity Brush:");
    // The entity's own brush still has red at 1 although the surface's was set to 0.5, so the two
    // columns read different brushes.
    EXPECT_EQ(At(lines, 200, 120), "Red: " + StringFromFloat(1));

    // A selection without a surface: the entity's brush beside "No surface";
    // a missing brush is said so.
    TPivot* pivot = TPivot::CreatePivot(nullptr);
    pivot->brush = nullptr;
    const DebugLines none = DebugBrushLines(pivot, nullptr, 0);
    const DebugLines expected = {
        {0, 40, "3. Brush Info"}, {0, 100, "No surface"}, {200, 80, "Entity Brush:"}, {200, 100, "No brush"}};
    EXPECT_EQ(none, expected);
}

TEST_F(DebugPagesTest, CameraPage) {
    TPivot* pivot = TPivot::CreatePivot(nullptr);
    EXPECT_EQ(DebugCameraLines(pivot, nullptr),
              (DebugLines{{0, 40, "3. Camera Info"}, {0, 80, "Camera entity not specified!"}}));
    TCamera* cam = TCamera::CreateCamera(nullptr);
    // The expected number comes from the camera itself, so this pins the label, the position and
    // the format, not the result of the view test.
    const float in_view = cam->EntityInView(pivot);
    EXPECT_EQ(At(DebugCameraLines(pivot, cam), 0, 80), "EntityInView: " + StringFromFloat(in_view));
    EXPECT_TRUE(DebugMarkerLines(pivot, nullptr).empty());
}

TEST_F(DebugPagesTest, SphereSitsOnTheBoxCentreScaledByTheLargestGlobalScale) {
    TPivot* parent = TPivot::CreatePivot(nullptr);
    parent->ScaleEntity(2, 1, 1, 0);
    parent->PositionEntity(5, 0, 0, 0);
    TMesh* mesh = TMesh::CreateCube(parent);
    mesh->ScaleEntity(1, 1, 3, 0);
    // Comes before the radius and the box are overwritten, so that the bounds it works out do not
    // replace the values set by hand.
    mesh->GetBounds();
    mesh->MeshCullRadius(1);  // stored as -1
    mesh->min_x = 0, mesh->max_x = 2;  // box centre (1, 0, 0) in mesh space

    TDebug::UpdateBoundingSphere(mesh);
    TMesh* sphere = TDebug::debug_sphere;
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->hide, 0);
    // The global scales are 2, 1 and 3, parent times mesh, so the sphere's scale is the largest,
    // 3, times the radius 1. The sign of the stored -1 must not reach it.
    EXPECT_FLOAT_EQ(sphere->EntityScaleX(0), 3);
    EXPECT_FLOAT_EQ(sphere->EntityScaleZ(0), 3);
    EXPECT_FLOAT_EQ(sphere->EntityX(1), 7);  // 5 + 2 x 1
    EXPECT_NEAR(sphere->brush->alpha, 0.25f, 1e-6);
    EXPECT_EQ(sphere->brush->green, 0);

    // Made once; hidden for a selection that is not a mesh and while the
    // helpers are off.
    TDebug::UpdateBoundingSphere(parent);
    // The same pointer after a call with a pivot shows that the sphere is hidden and kept, not
    // freed and built anew.
    EXPECT_EQ(TDebug::debug_sphere, sphere);
    EXPECT_EQ(sphere->hide, 1);
    TDebug::UpdateBoundingSphere(mesh);
    EXPECT_EQ(sphere->hide, 0);
    TDebug::debug_helpers = 0;
    TDebug::UpdateBoundingSphere(mesh);
    EXPECT_EQ(sphere->hide, 1);
}

TEST_F(DebugPagesTest, SpheresUnderNonUniformlyScaledParents) {
    // The entity's bounding sphere and the debug view's sphere follow one
    // rule: the box centre carried to the world, and the cull radius times
    // the largest (by sign) of the three global scales, as a magnitude.
    struct Case {
        const char* what;
        // In the first case the box centre (1, 3, -4) times the scales (2, 3, 4) is (2, 9, -16).
        // Adding the child's scaled offset (2, 3, 4) and the parent's position (10, 20, 30) gives
        // (14, 32, 18).
        float parent_pos[3], parent_scale[3], child_pos[3], child_scale[3];
        float box_min[3], box_max[3], cull;
        // The radius is not taken from the largest magnitude. Under "compared with their signs"
        // the global scales are -6, 1 and 0.5, so 1 wins and the radius is 1, not 6. With -1, -2
        // and -4 the winner is -1, and a cull radius of 3 gives 3.
        float centre[3], radius;
    } cases[] = {
        {"every axis its own scale", {10, 20, 30}, {2, 3, 4}, {1, 1, 1}, {1, 1, 1},
         {0, 2, -6}, {2, 4, -2}, 1, {14, 32, 18}, 4},
        {"the global scale decides, not the local", {0, 0, 0}, {1, 4, 1}, {0, 0, 0}, {3, 1, 1},
         {0, 0, 0}, {2, 2, 2}, 2, {3, 4, 1}, 8},
        {"compared with their signs", {0, 0, 0}, {-2, 1, 1}, {0, 0, 0}, {3, 1, 0.5f},
         {0, 0, 0}, {2, 4, 6}, 1, {-6, 2, 1.5f}, 1},
        {"a tie takes x", {0, 0, 0}, {3, 1, -5}, {0, 0, 0}, {1, 3, 1},
         {0, 0, 0}, {2, 2, 2}, 1, {3, 3, -5}, 3},
        {"all negative: the one nearest zero", {0, 0, 0}, {-1, -2, -4}, {0, 0, 0}, {1, 1, 1},
         {0, 0, 0}, {2, 2, 2}, 3, {-1, -2, -4}, 3},
        {"z largest after a negative y", {1, 1, 1}, {1, -8, 2}, {0, 0, 0}, {1, 1, 1.5f},
         {0, 0, 0}, {2, 2, 2}, 0.5f, {2, -7, 4}, 1.5f},
    };
    for (const Case& c : cases) {
        // The checks below carry no message of their own; this adds the case's name to each
        // failure inside the loop body.
        SCOPED_TRACE(c.what);
        TPivot* parent = TPivot::CreatePivot(nullptr);
        parent->PositionEntity(c.parent_pos[0], c.parent_pos[1], c.parent_pos[2], 0);
        parent->ScaleEntity(c.parent_scale[0], c.parent_scale[1], c.parent_scale[2], 0);
        TMesh* mesh = TMesh::CreateMesh(parent);
        mesh->PositionEntity(c.child_pos[0], c.child_pos[1], c.child_pos[2], 0);
        mesh->ScaleEntity(c.child_scale[0], c.child_scale[1], c.child_scale[2], 0);
        mesh->MeshCullRadius(c.cull);
        // The mesh has no surface, so the box is written straight into its fields and needs no
        // vertices to match it.
        mesh->min_x = c.box_min[0], mesh->min_y = c.box_min[1], mesh->min_z = c.box_min[2];
        mesh->max_x = c.box_max[0], mesh->max_y = c.box_max[1], mesh->max_z = c.box_max[2];

        float x, y, z, r;
        mesh->BoundingSphereNew(x, y, z, r);
        EXPECT_NEAR(x, c.centre[0], 1e-5);
        EXPECT_NEAR(y, c.centre[1], 1e-5);
        EXPECT_NEAR(z, c.centre[2], 1e-5);
        EXPECT_NEAR(r, c.radius, 1e-5);

        TDebug::UpdateBoundingSphere(mesh);
        TMesh* sphere = TDebug::debug_sphere;
        EXPECT_NEAR(sphere->EntityX(1), c.centre[0], 1e-5);
        EXPECT_NEAR(sphere->EntityY(1), c.centre[1], 1e-5);
        EXPECT_NEAR(sphere->EntityZ(1), c.centre[2], 1e-5);
        // Equal local and global scales show that the sphere takes no scale from a parent, which
        // would otherwise be applied on top of the radius.
        for (int glob : {0, 1}) {
            EXPECT_NEAR(sphere->EntityScaleX(glob), c.radius, 1e-5);
            EXPECT_NEAR(sphere->EntityScaleY(glob), c.radius, 1e-5);
            EXPECT_NEAR(sphere->EntityScaleZ(glob), c.radius, 1e-5);
        }
        parent->FreeEntity();
    }
}

TEST_F(DebugPagesTest, HighlightCopiesTheSurfaceInWorldCoordinatesEveryCall) {
    TPivot* parent = TPivot::CreatePivot(nullptr);
    parent->PositionEntity(0, 0, 10, 0);
    TMesh* mesh = MeshWithTriangles(10, parent);
    TSurface* surf = mesh->GetSurface(1);
    // The second pass must find 30 vertices and 10 triangles again; a copy added to the previous
    // one would give 60 and 20.
    for (int call = 0; call < 2; ++call) {
        TDebug::UpdateSurface(mesh, surf);
        TSurface* h = TDebug::debug_highlight_surf;
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->CountVertices(), 30);
        EXPECT_EQ(h->CountTriangles(), 10);
    }
    TMesh* hm = TDebug::debug_highlight_mesh;
    TSurface* h = TDebug::debug_highlight_surf;
    EXPECT_EQ(hm->hide, 0);
    EXPECT_EQ(hm->order, -99);
    EXPECT_NEAR(hm->brush->alpha, 0.5f, 1e-6);
    // Corners keep their order; each triangle has vertices of its own.
    EXPECT_EQ(h->TriangleVertex(9, 0), 27);
    EXPECT_EQ(h->TriangleVertex(9, 2), 29);
    // Triangle 9 owns vertices 27 to 29, so 28 is its second corner. That corner is (1, 0, 0) in
    // the mesh, and the parent's offset of 10 along z puts it at (1, 0, 10).
    EXPECT_FLOAT_EQ(h->VertexX(28), 1);
    EXPECT_FLOAT_EQ(h->VertexZ(28), 10);
    EXPECT_EQ(hm->reset_bounds, 1);  // bounds follow the new vertices

    // Without a surface the helper is emptied as well as hidden, so no old copy stays behind.
    TDebug::UpdateSurface(mesh, nullptr);
    EXPECT_EQ(hm->hide, 1);
    EXPECT_EQ(h->CountVertices(), 0);
    TDebug::debug_helpers = 0;
    // With the helpers off, even a valid surface must not be copied.
    TDebug::UpdateSurface(mesh, surf);
    EXPECT_EQ(hm->hide, 1);
    EXPECT_EQ(h->CountTriangles(), 0);
}

// Three vertices per triangle would pass what 16-bit corners can index; the
// rest continues in a further surface and every triangle is kept.
TEST_F(DebugPagesTest, HighlightOfALargeSurfaceContinuesInAFurtherSurface) {
    // 22000 triangles need 66000 vertices of their own, while 16-bit corners reach only 65536, so
    // at least two surfaces are needed.
    TMesh* mesh = MeshWithTriangles(22000);
    TDebug::UpdateSurface(mesh, mesh->GetSurface(1));
    TMesh* hm = TDebug::debug_highlight_mesh;
    EXPECT_EQ(hm->CountTriangles(), 22000);
    EXPECT_EQ(hm->CountVertices(), 66000);
    EXPECT_EQ(hm->CountSurfaces(), 2);
    for (TSurface* s : *hm->surf_list) EXPECT_LE(s->CountVertices(), 65536);

    // A smaller surface later leaves the further one empty.
    TMesh* small = MeshWithTriangles(2);
    // Both counts below run over the whole mesh, so anything left in the further surface would
    // raise them above 2 and 6.
    TDebug::UpdateSurface(small, small->GetSurface(1));
    EXPECT_EQ(hm->CountTriangles(), 2);
    EXPECT_EQ(hm->CountVertices(), 6);
}

TEST_F(DebugPagesTest, FreedHelpersAreMadeAgain) {
    TMesh* mesh = MeshWithTriangles(1);
    TDebug::UpdateBoundingSphere(mesh);
    TDebug::UpdateSurface(mesh, mesh->GetSurface(1));
    TGlobal::ClearWorld(1, 0, 0);
    // Whatever the static pointer holds after the world is cleared, it no longer names a listed
    // entity, and the next update has to notice that before using it.
    EXPECT_FALSE(TEntity::entity_list->Contains(TDebug::debug_sphere));
    // The first mesh went with the cleared world, so a new one is needed before the helpers are
    // updated again.
    mesh = MeshWithTriangles(1);
    TDebug::UpdateBoundingSphere(mesh);
    TDebug::UpdateSurface(mesh, mesh->GetSurface(1));
    EXPECT_TRUE(TEntity::entity_list->Contains(TDebug::debug_sphere));
    EXPECT_TRUE(TEntity::entity_list->Contains(TDebug::debug_highlight_mesh));
    // Mesh and surface are kept in two separate statics, so both have to be renewed together. A
    // surface kept from the old mesh would fail here.
    EXPECT_EQ(TDebug::debug_highlight_surf, TDebug::debug_highlight_mesh->GetSurface(1));
    EXPECT_EQ(TDebug::debug_highlight_surf->CountTriangles(), 1);
}

}  // namespace
