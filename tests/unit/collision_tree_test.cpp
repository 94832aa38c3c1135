// The collision-tree holder: the tree it builds from a mesh's surfaces (user
// coordinates and corner order, surface and triangle numbers, one vertex
// numbering across surfaces) and when it builds it again.
#include <vector>

#include "collision/geometry/geometry.h"
#include "collision_scene.h"
#include "engine/norrix.h"

namespace {

using CollisionTree = CollisionWorld;

const TriangleTree* Tree(TMesh* m) {
    m->col_tree->TreeCheck(m);
    return m->col_tree->c_col_tree;
}

TEST_F(CollisionTree, RecordsAndVerticesInUserFormAcrossSurfaces) {
    TMesh* m = CreateMesh();
    AddTriangles(m, {Triangle{Corner{0, 0, 1}, Corner{0, 1, 2}, Corner{1, 0, 3}}});
    TSurface* loose = m->CreateSurface();  // vertices without triangles add nothing
    loose->AddVertex(7, 7, 7);
    loose->AddVertex(8, 8, 8);
    m->CreateSurface();  // empty
    TSurface* quad = m->CreateSurface();
    for (int i = 0; i < 4; ++i) quad->AddVertex(float(i), 5, -float(i));
    quad->AddTriangle(0, 1, 2);
    quad->AddTriangle(2, 1, 3);

    const TriangleTree* tree = Tree(m);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->vertices.size(), 7u);
    EXPECT_EQ(tree->vertices[2].z, 3);  // z as the user gave it
    EXPECT_EQ(tree->vertices[6].z, -3);
    struct Want {
        int surface, c0, c1, c2, index;
    } want[] = {{1, 0, 1, 2, 0}, {4, 3, 4, 5, 0}, {4, 5, 4, 6, 1}};
    ASSERT_EQ(tree->triangles.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const TriangleRecord& r = tree->triangles[i];
        EXPECT_EQ(r.surface, want[i].surface) << i;
        EXPECT_EQ(r.corner0, want[i].c0) << i;
        EXPECT_EQ(r.corner1, want[i].c1) << i;
        EXPECT_EQ(r.corner2, want[i].c2) << i;
        EXPECT_EQ(r.index, want[i].index) << i;
    }
}

TEST_F(CollisionTree, AMeshWithoutTrianglesGivesAnEmptyTree) {
    TMesh* m = CreateMesh();
    const TriangleTree* tree = Tree(m);
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->triangles.empty());
    EntityPickMode(m, 2, 0);
    EXPECT_EQ(LinePick(0, 0, -5, 0, 0, 10), nullptr);
}

TEST_F(CollisionTree, BadCornersAndShortArraysAreLeftOut) {
    TMesh* m = CreateMesh();
    TSurface* a = AddTriangles(m, {Triangle{Corner{0, 0, 0}, Corner{0, 1, 0}, Corner{1, 0, 0}}});
    AddTriangles(m, {Triangle{Corner{5, 0, 0}, Corner{5, 1, 0}, Corner{6, 0, 0}}});
    // A second triangle of `a` naming vertex 4, which only the next surface
    // has: it must not be read as that surface's vertex.
    a->tris.resize(6);
    a->tris[3] = 4;
    a->tris[4] = 1;
    a->tris[5] = 0;
    a->no_tris = 2;
    // A third surface claiming more than its arrays hold.
    TSurface* c = AddTriangles(m, {Triangle{Corner{9, 0, 0}, Corner{9, 1, 0}, Corner{10, 0, 0}}});
    c->vert_coords.resize(9);
    c->tris.resize(3);
    c->no_verts = 50;
    c->no_tris = 7;

    const TriangleTree* tree = Tree(m);
    ASSERT_EQ(tree->triangles.size(), 3u);
    EXPECT_EQ(tree->triangles[0].surface, 1);
    EXPECT_EQ(tree->triangles[0].index, 0);
    EXPECT_EQ(tree->triangles[1].surface, 2);
    EXPECT_EQ(tree->triangles[2].surface, 3);
    EXPECT_EQ(tree->vertices.size(), 9u);
}

TEST_F(CollisionTree, CornersBeyondSixteenBitsKeepTheirVertices) {
    // Two surfaces of 40,000 vertices each, written directly; the second
    // surface's last triangle lies far beyond what 16-bit numbering reaches.
    TMesh* m = CreateMesh();
    for (int s = 0; s < 2; ++s) {
        TSurface* surf = m->CreateSurface();
        const int n = 40000;
        surf->no_verts = n;
        surf->vert_coords.assign(size_t(n) * 3, 0.0f);
        for (int v = 0; v < n; ++v) surf->vert_coords[size_t(v) * 3] = float(s * n + v);
        surf->no_tris = 1;
        surf->tris = {uint16_t(n - 1), uint16_t(n - 2), uint16_t(n - 3)};
        surf->vert_coords[size_t(n - 2) * 3 + 1] = 1;  // a face, not a line
    }
    const TriangleTree* tree = Tree(m);
    ASSERT_EQ(tree->triangles.size(), 2u);
    const TriangleRecord& far = tree->triangles[1];
    EXPECT_EQ(far.corner0, 79997);
    EXPECT_EQ(tree->vertices[size_t(far.corner0)].x, 79997);
    EXPECT_EQ(tree->vertices[size_t(far.corner2)].x, 79999);
}

TEST_F(CollisionTree, RebuiltOnlyAfterTheMeshIsFlagged) {
    TMesh* m = CreateMesh();
    TSurface* s = AddTriangles(m, FloorTriangles(1));
    EntityPickMode(m, 1, 0);
    EXPECT_EQ(LinePick(0, 5, 0, 0, -10, 0), m);
    EXPECT_EQ(m->col_tree->c_col_tree, nullptr);  // a sphere pick reads no tree

    EntityPickMode(m, 2, 0);
    EXPECT_EQ(LinePick(0, 5, 0, 0, -10, 0), m);
    const TriangleTree* first = m->col_tree->c_col_tree;
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(PickedY(), 0, 1e-5);

    // Moving vertices through the surface keeps the old tree.
    for (int v = 0; v < s->CountVertices(); ++v)
        VertexCoords(s, v, VertexX(s, v), 2, VertexZ(s, v));
    EXPECT_EQ(LinePick(0, 5, 0, 0, -10, 0), m);
    EXPECT_NEAR(PickedY(), 0, 1e-5);
    EXPECT_EQ(Tree(m), first);

    // A mesh operation on a copy flags the shared holder.
    TMesh* copy = static_cast<TMesh*>(CopyEntity(m, nullptr));
    ASSERT_EQ(copy->col_tree.get(), m->col_tree.get());
    ScaleMesh(copy, 1, 2, 1);
    EXPECT_EQ(m->col_tree->reset_col_tree, 1);
    HideEntity(copy);
    EXPECT_EQ(LinePick(0, 5, 0, 0, -10, 0), m);
    EXPECT_NEAR(PickedY(), 4, 1e-5);
    EXPECT_EQ(m->col_tree->reset_col_tree, 0);
}

}  // namespace
