/*
 * Exercises TSurface, which holds a mesh's vertex and triangle arrays, without an OpenGL context.
 * The tests build a surface, often through Triangle(), and compare what the accessors return with
 * the raw arrays, because the stored form differs: z is negated, colours are scaled to 0..1 and
 * triangle corners are reversed. Three pieces of state run through the tests: the counts no_verts
 * and no_tris, which bound what may be read; the array sizes, which may exceed those counts; and
 * reset_vbo, whose bits record what has changed. Tests that inspect reset_vbo first set it to 0,
 * since a new surface starts at -1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/material/brush.h"
#include "engine/mesh/surface.h"
#include "platform/error.h"

namespace {

// Collects what the engine logs while it is alive.
struct LogCapture {
    std::vector<std::string> lines;
    // The hook that was active before this object. The destructor puts it back, so nested captures
    // must end in the reverse order of their creation.
    DebugLogHook previous;
    LogCapture() {
        // The lambda holds this, so the object must keep its address while it is installed: a
        // moved or copied capture would leave the hook writing into the old object's lines.
        previous = SetDebugLogHook([this](const std::string& s) { lines.push_back(s); });
    }
    ~LogCapture() { SetDebugLogHook(previous); }
};

// Three vertices of a right triangle in the z = 0 plane, and the triangle.
Ref<TSurface> Triangle() {
    // Three vertices leave the capacity at 4, so the arrays have one spare slot beyond the count.
    // The bounds test relies on that gap.
    Ref<TSurface> s = new TSurface;
    s->AddVertex(0, 0, 0);
    s->AddVertex(1, 0, 0);
    s->AddVertex(0, 1, 0);
    s->AddTriangle(0, 1, 2);
    return s;
}

TEST(Surface, NewSurfaceAndCapacityGrowth) {
    Ref<TSurface> s = new TSurface;
    EXPECT_EQ(s->no_verts, 0);
    EXPECT_EQ(s->no_tris, 0);
    EXPECT_EQ(s->vert_array_size, 1);
    EXPECT_EQ(s->tri_array_size, 1);
    EXPECT_EQ(s->reset_vbo, -1);
    ASSERT_TRUE(s->brush);
    EXPECT_TRUE(s->vert_coords.empty());

    // Index returned and capacity after each AddVertex.
    const int capacity[] = {2, 4, 4, 8, 8, 8, 8, 16};
    // Capacity doubles as soon as the new count reaches it, so it stays above the count. Vertex 0
    // makes the count 1 and the capacity goes 1 to 2; vertex 1 gives 2 to 4; vertex 3 gives 4 to
    // 8; vertex 7 gives 8 to 16. The arrays are sized by capacity, not count: after vertex 7
    // vert_coords holds 48 floats.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(s->AddVertex(0, 0, 0), i);
        EXPECT_EQ(s->vert_array_size, capacity[i]) << "after vertex " << i;
        EXPECT_EQ(s->vert_coords.size(), 3u * capacity[i]);
        EXPECT_EQ(s->vert_tex_coords0.size(), 2u * capacity[i]);
        EXPECT_EQ(s->vert_tex_coords1.size(), 2u * capacity[i]);
        EXPECT_EQ(s->vert_norm.size(), 3u * capacity[i]);
        EXPECT_EQ(s->vert_col.size(), 4u * capacity[i]);
    }
    EXPECT_TRUE(s->vert_bone1_no.empty());
    EXPECT_EQ(s->reset_vbo, -1);  // AddVertex flags nothing
    // AddTriangle returns the new triangle count, whereas AddVertex returns the index of the new
    // vertex. The first triangle therefore gives 1, not 0.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s->AddTriangle(0, 1, 2), i + 1);
    EXPECT_EQ(s->tri_array_size, 4);
    EXPECT_EQ(s->tris.size(), 12u);
}

// Surfaces filled by hand (as the importer fills them) may carry a capacity of
// 0, or one larger than the arrays: appending must still grow the arrays.
TEST(Surface, GrowthFromArraysWrittenByHand) {
    // A stored capacity of 0 cannot grow by doubling alone, and 100 with 3 filled claims room that
    // the 9 floats in vert_coords do not have. Growth must thus look at the real array sizes as
    // well as at the stored number.
    struct Case {
        int stored_capacity;
        int filled;
    } cases[] = {{0, 0}, {0, 3}, {100, 3}, {3, 3}};
    for (const Case& c : cases) {
        Ref<TSurface> s = new TSurface;
        s->no_verts = c.filled;
        s->vert_array_size = c.stored_capacity;
        s->vert_coords.assign(3 * c.filled, 7.0f);
        s->vert_tex_coords0.assign(2 * c.filled, 0.0f);
        s->vert_tex_coords1.assign(2 * c.filled, 0.0f);
        s->vert_norm.assign(3 * c.filled, 0.0f);
        s->vert_col.assign(4 * c.filled, 1.0f);
        s->no_tris = c.filled;
        s->tri_array_size = c.stored_capacity;
        s->tris.assign(3 * c.filled, 0);
        // Forty appends pass several doublings, and the sizes are checked after each one, so a
        // single missed growth stops the test at the step where it happens.
        for (int k = 0; k < 40; ++k) {
            ASSERT_EQ(s->AddVertex(1, 2, 3), c.filled + k);
            ASSERT_GE(s->vert_coords.size(), 3u * s->no_verts);
            ASSERT_GE(s->vert_col.size(), 4u * s->no_verts);
            ASSERT_EQ(s->AddTriangle(0, 0, 0), c.filled + k + 1);
            ASSERT_GE(s->tris.size(), 3u * s->no_tris);
        }
        EXPECT_EQ(s->VertexZ(c.filled + 39), 3.0f);
        if (c.filled) {
            EXPECT_EQ(s->vert_coords[0], 7.0f);  // old contents kept
        }
    }
}

TEST(Surface, StoredFormRoundTrip) {
    Ref<TSurface> s = new TSurface;
    // The sixth argument, w = 9, is accepted but not kept: VertexW gives 0 below.
    EXPECT_EQ(s->AddVertex(1, 2, 3, 0.5f, 0.25f, 9), 0);
    // Stored: z negated, white, normal zero.
    EXPECT_EQ(std::vector<float>(s->vert_coords.begin(), s->vert_coords.begin() + 3),
              (std::vector<float>{1, 2, -3}));
    EXPECT_EQ(std::vector<float>(s->vert_col.begin(), s->vert_col.begin() + 4),
              (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(s->VertexX(0), 1);
    EXPECT_EQ(s->VertexY(0), 2);
    EXPECT_EQ(s->VertexZ(0), 3);
    EXPECT_EQ(s->VertexU(0, 0), 0.5f);
    EXPECT_EQ(s->VertexV(0, 0), 0.25f);
    EXPECT_EQ(s->VertexW(0, 0), 0);
    EXPECT_EQ(s->VertexRed(0), 255);
    EXPECT_EQ(s->VertexNX(0), 0);
    EXPECT_EQ(s->VertexNZ(0), 0);

    // Each setter takes user coordinates and converts on the way in, and its getter converts back:
    // z = 6 is stored as -6 and read as 6. Code that touches the arrays directly has to apply the
    // same conversion itself.
    s->VertexCoords(0, -4, 5, 6);
    s->VertexNormal(0, 0.25f, -0.5f, 0.75f);
    s->VertexColor(0, 255, 128, 0, 0.5f);
    s->VertexTexCoords(0, 0.1f, 0.2f, 7, 0);
    s->VertexTexCoords(0, 0.3f, 0.4f, 7, 1);
    s->VertexTexCoords(0, 0.8f, 0.9f, 7, 2);  // no such set: stores nothing
    EXPECT_EQ(s->vert_coords[2], -6);
    EXPECT_EQ(s->vert_norm[2], -0.75f);
    EXPECT_FLOAT_EQ(s->vert_col[1], 128.0f / 255.0f);
    EXPECT_EQ(s->VertexX(0), -4);
    EXPECT_EQ(s->VertexY(0), 5);
    EXPECT_EQ(s->VertexZ(0), 6);
    EXPECT_EQ(s->VertexNX(0), 0.25f);
    EXPECT_EQ(s->VertexNY(0), -0.5f);
    EXPECT_EQ(s->VertexNZ(0), 0.75f);
    EXPECT_FLOAT_EQ(s->VertexRed(0), 255);
    // Green passes through 128 / 255 and back in float, so it is compared with a tolerance. Alpha
    // is not scaled by 255: 0.5 goes in and comes out unchanged.
    EXPECT_NEAR(s->VertexGreen(0), 128, 1e-4);
    EXPECT_EQ(s->VertexBlue(0), 0);
    EXPECT_EQ(s->VertexAlpha(0), 0.5f);
    EXPECT_EQ(s->VertexU(0, 0), 0.1f);
    EXPECT_EQ(s->VertexV(0, 0), 0.2f);
    EXPECT_EQ(s->VertexU(0, 1), 0.3f);
    EXPECT_EQ(s->VertexV(0, 1), 0.4f);
    EXPECT_EQ(s->VertexU(0, 2), 0);
    EXPECT_EQ(s->VertexV(0, 2), 0);
    EXPECT_EQ(s->VertexW(0, 1), 0);

    // Triangles: corners stored reversed, given back in the order given.
    s->AddVertex(0, 0, 0);
    s->AddVertex(0, 0, 0);
    EXPECT_EQ(s->AddTriangle(0, 1, 2), 1);
    // Negating z mirrors the mesh, which flips the winding of its triangles; reversing the corners
    // flips it back. Changing one of the two conversions without the other would turn faces
    // around.
    EXPECT_EQ(s->tris[0], 2);
    EXPECT_EQ(s->tris[1], 1);
    EXPECT_EQ(s->tris[2], 0);
    EXPECT_EQ(s->TriangleVertex(0, 0), 0);
    EXPECT_EQ(s->TriangleVertex(0, 1), 1);
    EXPECT_EQ(s->TriangleVertex(0, 2), 2);
    EXPECT_EQ(s->CountVertices(), 3);
    EXPECT_EQ(s->CountTriangles(), 1);
}

TEST(Surface, FaceNormalIsUnnormalisedAndInUserCoordinates) {
    Ref<TSurface> s = Triangle();
    EXPECT_EQ(s->TriangleNX(0), 0);
    EXPECT_EQ(s->TriangleNY(0), 0);
    EXPECT_EQ(s->TriangleNZ(0), 1);
    // With P = (0, 0, 0), Q = (3, 0, 0) and R = (0, 2, 0) the z component is 3 * 2 - 0 * -3 = 6,
    // twice the triangle's area. Callers that need a unit normal must scale it themselves.
    s->VertexCoords(1, 3, 0, 0);
    s->VertexCoords(2, 0, 2, 0);
    EXPECT_EQ(s->TriangleNZ(0), 6);
    // Every component: D = Q - P = (1, 2, 3), E = R - Q = (3, -3, -1), D x E.
    s->VertexCoords(0, 0, 0, 0);
    s->VertexCoords(1, 1, 2, 3);
    s->VertexCoords(2, 4, -1, 2);
    // The cross product written out: x = 2 * -1 - 3 * -3 = 7, y = 3 * 3 - 1 * -1 = 10, z = 1 * -3
    // - 2 * 3 = -9.
    EXPECT_EQ(s->TriangleNX(0), 7);
    EXPECT_EQ(s->TriangleNY(0), 10);
    EXPECT_EQ(s->TriangleNZ(0), -9);
}

// 16-bit corners: anything outside 0..65535 would be stored wrapped.
TEST(Surface, CornerOutsideSixteenBitsIsRefusedAndLogged) {
    LogCapture log;
    Ref<TSurface> s = new TSurface;
    // The surface has no vertices yet, so corners are checked against the 16-bit range only and
    // not against no_verts. This allows triangles to be added before their vertices.
    EXPECT_EQ(s->AddTriangle(0, 65535, 2), 1);
    EXPECT_EQ(s->TriangleVertex(0, 1), 65535);
    // Stored in 16 bits, -1 would become 65535, 65536 would become 0 and 70000 would become 4464,
    // all plausible indices. A refused call returns the unchanged count, 1, and logs one line, so
    // three values in two corner positions give six lines.
    for (int bad : {-1, 65536, 70000}) {
        EXPECT_EQ(s->AddTriangle(0, bad, 2), 1) << bad;
        EXPECT_EQ(s->AddTriangle(bad, 1, 2), 1) << bad;
    }
    EXPECT_EQ(s->no_tris, 1);
    ASSERT_EQ(log.lines.size(), 6u);
    EXPECT_NE(log.lines[0].find("AddTriangle"), std::string::npos);
    EXPECT_NE(log.lines[0].find("-1"), std::string::npos);
}

TEST(Surface, IndicesOutsideTheSurfaceReadAndWriteNothing) {
    Ref<TSurface> s = Triangle();
    const std::vector<float> coords = s->vert_coords, col = s->vert_col, norm = s->vert_norm,
                             tex = s->vert_tex_coords0;
    // Cleared so that the check after the loop can show that a refused write also leaves the
    // surface unflagged.
    s->reset_vbo = 0;
    // Index 3 is the first past no_verts but still inside the allocated arrays, and 4 is the first
    // past the capacity. The limit has to be the count, or index 3 would reach a spare slot.
    for (int vid : {-1, 3, 4, 1000000}) {
        s->VertexCoords(vid, 9, 9, 9);
        s->VertexColor(vid, 9, 9, 9, 9);
        s->VertexNormal(vid, 9, 9, 9);
        s->VertexTexCoords(vid, 9, 9, 9, 0);
        EXPECT_EQ(s->VertexX(vid), 0);
        EXPECT_EQ(s->VertexZ(vid), 0);
        EXPECT_EQ(s->VertexRed(vid), 0);
        EXPECT_EQ(s->VertexAlpha(vid), 0);
        EXPECT_EQ(s->VertexNY(vid), 0);
        EXPECT_EQ(s->VertexU(vid, 0), 0);
        EXPECT_EQ(s->VertexV(vid, 1), 0);
    }
    EXPECT_EQ(s->vert_coords, coords);
    EXPECT_EQ(s->vert_col, col);
    EXPECT_EQ(s->vert_norm, norm);
    EXPECT_EQ(s->vert_tex_coords0, tex);
    EXPECT_EQ(s->reset_vbo, 0);
    for (auto [tri, corner] : {std::pair{-1, 0}, {1, 0}, {0, 3}, {0, -1}})
        EXPECT_EQ(s->TriangleVertex(tri, corner), 0);
    // Entries the array holds past the count are not triangles.
    if (s->tris.size() < 6) s->tris.resize(6);
    // Nonzero filler makes a stray read visible: a read past no_tris would return 1 instead of 0.
    std::fill(s->tris.begin() + 3, s->tris.end(), 1);
    EXPECT_EQ(s->TriangleVertex(1, 0), 0);

    // An animated copy holds positions only: its other arrays are empty.
    Ref<TSurface> anim = new TSurface;
    // Here the index is within no_verts, yet the normal and colour arrays are empty. Accessors
    // must check the size of the array they use too, and a setter must not create the missing
    // array.
    anim->no_verts = 2;
    anim->vert_coords = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(anim->VertexZ(1), -6);
    EXPECT_EQ(anim->VertexNX(1), 0);
    EXPECT_EQ(anim->VertexRed(0), 0);
    anim->VertexNormal(0, 1, 1, 1);
    EXPECT_TRUE(anim->vert_norm.empty());
}

TEST(Surface, DirtyBitsOfEachOperation) {
    // Bit 1 stands for positions, 2 for texture coordinates, 4 for normals and 8 for colours. A
    // new triangle gives 0x13, which is 1, 2 and 0x10 together. A texture coordinate set that does
    // not exist still raises bit 2 although nothing is stored.
    struct Case {
        const char* what;
        void (*op)(TSurface&);
        int expected;
    } cases[] = {
        {"AddVertex", [](TSurface& s) { s.AddVertex(1, 1, 1); }, 0},
        {"AddTriangle", [](TSurface& s) { s.AddTriangle(0, 1, 2); }, 0x13},
        {"VertexCoords", [](TSurface& s) { s.VertexCoords(0, 1, 1, 1); }, 1},
        {"VertexTexCoords", [](TSurface& s) { s.VertexTexCoords(0, 1, 1, 0, 0); }, 2},
        {"VertexTexCoords set 5", [](TSurface& s) { s.VertexTexCoords(0, 1, 1, 0, 5); }, 2},
        {"VertexNormal", [](TSurface& s) { s.VertexNormal(0, 1, 1, 1); }, 4},
        {"VertexColor", [](TSurface& s) { s.VertexColor(0, 1, 1, 1, 1); }, 8},
        {"ClearSurface(0, 0)", [](TSurface& s) { s.ClearSurface(0, 0); }, -1},
        {"RemoveTri", [](TSurface& s) { TSurface::RemoveTri(&s, 0); }, -1},
    };
    for (const Case& c : cases) {
        Ref<TSurface> s = Triangle();
        // Starting from 0 shows exactly which bits an operation adds; from -1, with all bits
        // already set, adding one would change nothing.
        s->reset_vbo = 0;
        c.op(*s);
        EXPECT_EQ(s->reset_vbo, c.expected) << c.what;
    }
    Ref<TSurface> s = Triangle();
    const std::vector<float> coords = s->vert_coords;
    // Clearing neither part still sets reset_vbo to -1, as the table shows, but must leave the
    // data as it was.
    s->ClearSurface(0, 0);
    EXPECT_EQ(s->vert_coords, coords);
    EXPECT_EQ(s->no_tris, 1);
}

TEST(Surface, ClearSurface) {
    Ref<TSurface> s = Triangle();
    s->vert_bone1_no = {1, 1, 1};
    // The first argument clears the vertices and the second the triangles, each independently.
    // After this call the remaining triangle refers to vertices that are gone, so the caller has
    // to refill them or clear the triangles too.
    s->ClearSurface(1, 0);
    EXPECT_EQ(s->no_verts, 0);
    EXPECT_EQ(s->vert_array_size, 1);
    EXPECT_TRUE(s->vert_coords.empty());
    EXPECT_TRUE(s->vert_col.empty());
    EXPECT_EQ(s->no_tris, 1);
    EXPECT_EQ(s->vert_bone1_no.size(), 3u);  // bone arrays are not touched
    s->ClearSurface(0, 1);
    EXPECT_EQ(s->no_tris, 0);
    EXPECT_EQ(s->tri_array_size, 1);
    EXPECT_TRUE(s->tris.empty());
    // Appending restarts as on a new surface: index 0, and capacity from 1 to 2.
    EXPECT_EQ(s->AddVertex(0, 0, 0), 0);
    EXPECT_EQ(s->vert_array_size, 2);
}

TEST(Surface, CopyIsIndependent) {
    Ref<TSurface> s = Triangle();
    s->vert_bone1_no = {1, 2, 3};
    s->vert_weight1 = {0.5f, 0.5f, 0.5f};
    s->brush->red = 0.25f;
    s->brush->tex_frame = 2;
    s->brush->name = "stone";
    s->alpha_enable = 1;
    s->vbo_enabled = 1;
    // A made-up buffer name. The copy must start with 0 and reset_vbo at -1, because two surfaces
    // sharing one name would both delete the same buffer; the copy has to upload its own.
    s->vbo_id[0] = 42;
    s->vmin = 3;
    s->vmax = 9;
    s->reset_vbo = 0;
    Ref<TSurface> c = s->Copy();
    EXPECT_EQ(c->no_verts, 3);
    EXPECT_EQ(c->no_tris, 1);
    EXPECT_EQ(c->vert_coords, s->vert_coords);
    EXPECT_EQ(c->tris, s->tris);
    EXPECT_EQ(c->vert_bone1_no, s->vert_bone1_no);
    EXPECT_EQ(c->vert_weight1, s->vert_weight1);
    EXPECT_EQ(c->vert_array_size, s->vert_array_size);
    EXPECT_EQ(c->vmin, 3);
    EXPECT_EQ(c->vmax, 9);
    EXPECT_EQ(c->vbo_enabled, 1);
    EXPECT_EQ(c->vbo_id[0], 0u);
    EXPECT_EQ(c->reset_vbo, -1);
    EXPECT_EQ(c->alpha_enable, 0);
    ASSERT_NE(c->brush.get(), s->brush.get());
    // CompareBrushes gives 1 for brushes that match, unlike Compare on surfaces, where 0 means
    // equal.
    EXPECT_EQ(TBrush::CompareBrushes(c->brush, s->brush), 1);
    EXPECT_EQ(c->brush->tex_frame, 2);
    EXPECT_EQ(c->brush->name, "stone");
    c->VertexCoords(0, 9, 9, 9);
    c->AddTriangle(2, 1, 0);
    EXPECT_EQ(s->VertexX(0), 0);
    EXPECT_EQ(s->no_tris, 1);
    s->vbo_id[0] = 0;  // not a real buffer
}

TEST(Surface, PaintSurfaceKeepsItsOwnFrame) {
    Ref<TSurface> s = new TSurface;
    s->brush->tex_frame = 3;
    Ref<TBrush> b = new TBrush;
    b->red = 0.5f;
    b->blend = 3;
    b->fx = 16;
    b->tex_frame = 1;
    b->name = "paint";
    // Kept only to compare addresses: painting copies values into the existing brush and does not
    // point the surface at b, so later changes to b do not reach the surface.
    TBrush* before = s->brush;
    s->PaintSurface(b);
    EXPECT_EQ(s->brush.get(), before);  // separate objects
    EXPECT_EQ(s->brush->tex_frame, 3);
    EXPECT_EQ(s->brush->red, 0.5f);
    EXPECT_EQ(s->brush->blend, 3);
    EXPECT_EQ(s->brush->fx, 16);
    EXPECT_EQ(s->brush->name, "paint");
    // With no brush to paint into, PaintSurface must make a new one and still not share b.
    s->brush = nullptr;
    s->PaintSurface(b);
    ASSERT_TRUE(s->brush);
    EXPECT_NE(s->brush.get(), b.get());
    EXPECT_EQ(s->brush->red, 0.5f);
}

TEST(Surface, RemoveTri) {
    Ref<TSurface> s = new TSurface;
    for (int i = 0; i < 5; ++i) s->AddVertex(float(i), 0, 0);
    s->AddTriangle(0, 1, 2);
    s->AddTriangle(1, 2, 3);
    s->AddTriangle(2, 3, 4);
    // Later triangles move down one place to close the gap, so old triangle 2 is now triangle 1.
    // Any triangle index held by a caller beyond the removed one is stale afterwards.
    TSurface::RemoveTri(s, 1);
    ASSERT_EQ(s->no_tris, 2);
    EXPECT_EQ(s->TriangleVertex(0, 0), 0);
    EXPECT_EQ(s->TriangleVertex(1, 0), 2);
    EXPECT_EQ(s->TriangleVertex(1, 2), 4);
    EXPECT_EQ(s->no_verts, 5);
    // Index 2 is now equal to the count, hence just out of range; such calls change nothing.
    for (int t : {-1, 2, 99}) TSurface::RemoveTri(s, t);
    EXPECT_EQ(s->no_tris, 2);
}

TEST(Surface, RemoveVertsRenumbersTheUsedVertices) {
    Ref<TSurface> s = new TSurface;
    // Vertex i sits at x = i; vertices 0, 2 and 5 are unused.
    for (int i = 0; i < 7; ++i) {
        s->AddVertex(float(i), float(10 + i), float(20 + i), 0.1f * i, 0.2f * i);
        s->VertexNormal(i, 0, 0, 1);
        s->VertexColor(i, 10.0f * i, 20, 30, 0.25f);
        s->VertexTexCoords(i, 0.5f, 0.05f * i, 0, 1);
    }
    s->vert_bone1_no.assign(7, 2);
    // The highest vertex comes first on purpose: numbering by first use would turn 6 into 0, while
    // keeping the old order turns 1, 3, 4, 6 into 0, 1, 2, 3. The corners (6, 3, 1) thus become
    // (3, 1, 0), and (4, 3, 6) becomes (2, 1, 3).
    s->AddTriangle(6, 3, 1);
    s->AddTriangle(4, 3, 6);
    TSurface::RemoveVerts(s);
    ASSERT_EQ(s->no_verts, 4);  // old 1, 3, 4, 6 in that order
    const int old_of[] = {1, 3, 4, 6};
    for (int n = 0; n < 4; ++n) {
        const int o = old_of[n];
        EXPECT_EQ(s->VertexX(n), float(o));
        EXPECT_EQ(s->VertexZ(n), float(20 + o));
        EXPECT_EQ(s->VertexNZ(n), 1);
        EXPECT_NEAR(s->VertexRed(n), 10.0f * o, 1e-3);
        EXPECT_EQ(s->VertexAlpha(n), 1);  // alpha is not kept
        EXPECT_FLOAT_EQ(s->VertexU(n, 0), 0.1f * o);
        EXPECT_FLOAT_EQ(s->VertexV(n, 1), 0.05f * o);
    }
    ASSERT_EQ(s->no_tris, 2);
    EXPECT_EQ(s->TriangleVertex(0, 0), 3);
    EXPECT_EQ(s->TriangleVertex(0, 1), 1);
    EXPECT_EQ(s->TriangleVertex(0, 2), 0);
    EXPECT_EQ(s->TriangleVertex(1, 0), 2);
    EXPECT_EQ(s->TriangleVertex(1, 1), 1);
    EXPECT_EQ(s->TriangleVertex(1, 2), 3);
}

TEST(Surface, CompareOrdersByAlphaEnable) {
    Ref<TSurface> a = new TSurface, b = new TSurface;
    Ref<TBrush> not_a_surface = new TBrush;
    EXPECT_EQ(a->Compare(b), 0);
    a->alpha_enable = 1;
    EXPECT_EQ(a->Compare(b), 1);
    EXPECT_EQ(b->Compare(a), -1);
    // An object of another type, or null, compares as equal instead of failing.
    EXPECT_EQ(a->Compare(not_a_surface), 0);
    EXPECT_EQ(a->Compare(nullptr), 0);
}

// Without a context a surface makes no GL call: uploading is refused with an
// error naming Graphics3D, and destruction deletes nothing.
TEST(Surface, NoGLCallWithoutAContext) {
    Ref<TSurface> s = Triangle();
    s->vbo_enabled = 1;
    try {
        s->UpdateVBO();
        FAIL() << "UpdateVBO without a context";
    } catch (const RuntimeError& e) {
        EXPECT_NE(std::string(e.what()).find("Graphics3D"), std::string::npos);
    }
    s->vbo_id[0] = 5;  // as if a former context had made buffers
    // Dropping the only reference runs the destructor here, while the buffer name is still
    // nonzero.
    s = nullptr;       // would crash through a null entry point if it deleted
}

}  // namespace
