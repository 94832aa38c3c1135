// The primitives vertex by vertex and triangle by triangle, against tables
// built from their construction rules: programs texture and edit primitives
// by index, so every position, normal, texture coordinate of both sets and
// every corner must come out in its place.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/mesh/mesh.h"
#include "engine/module.h"

namespace {

// Builds the expected vertices and triangles of cubes, spheres, cylinders and cones from plain
// trigonometry and compares them with the meshes the engine creates. The builders append vertices
// to a SurfaceTable, use the returned indices as triangle corners and hand the finished table to
// SmoothNormals, except that the cube brings its own normals. Cases pairs each table with a
// deferred engine call; the test then matches counts first, vertices within a tolerance and
// corners exactly. The order in which a builder adds vertices is therefore part of what is tested.
struct Vertex {
    double x, y, z;
    double u0, v0;  // texture set 0
    double u1, v1;  // texture set 1
    // The zero defaults let a builder leave the normal to SmoothNormals, which also relies on
    // Vertex{} being a zero sum.
    double nx = 0, ny = 0, nz = 0;
};

struct SurfaceTable {
    std::vector<Vertex> verts;
    std::vector<std::array<int, 3>> tris;  // corners in user order

    int Add(Vertex v) {
        verts.push_back(v);
        return static_cast<int>(verts.size()) - 1;
    }
    // The same (u, v) in both sets.
    int AddBoth(double x, double y, double z, double u, double v) {
        return Add({x, y, z, u, v, u, v});
    }
};

using MeshTable = std::vector<SurfaceTable>;

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;
double Sin(double degrees) { return std::sin(degrees * kRadiansPerDegree); }
double Cos(double degrees) { return std::cos(degrees * kRadiansPerDegree); }

// Smooth normals: at each vertex the normalised sum of the unit face normals
// (u1 - u0) x (u2 - u1) of every triangle corner at its position. Triangles
// without area add nothing.
void SmoothNormals(SurfaceTable& s) {
    // Ring positions come from sines and cosines, so the start at 90 degrees and the end at 450
    // differ by rounding; the tolerance still makes them one point.
    auto same = [](const Vertex& a, const Vertex& b) {
        return std::fabs(a.x - b.x) < 1e-5 && std::fabs(a.y - b.y) < 1e-5 &&
               std::fabs(a.z - b.z) < 1e-5;
    };
    std::vector<Vertex> sums(s.verts.size(), Vertex{});
    for (const auto& t : s.tris) {
        const Vertex &p0 = s.verts[t[0]], &p1 = s.verts[t[1]], &p2 = s.verts[t[2]];
        const double ax = p1.x - p0.x, ay = p1.y - p0.y, az = p1.z - p0.z;
        const double bx = p2.x - p1.x, by = p2.y - p1.y, bz = p2.z - p1.z;
        double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
        const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
        // A threshold rather than a test for zero: the last triangle of a cone's base has two
        // corners that differ by rounding alone, and dividing by its length would add a
        // meaningless direction.
        if (len < 1e-9) continue;
        nx /= len, ny /= len, nz /= len;
        for (int corner : t) {
            // The face normal goes to every vertex at the corner's position, so duplicates along a
            // texture seam end with equal normals.
            for (std::size_t j = 0; j < s.verts.size(); ++j) {
                if (!same(s.verts[j], s.verts[corner])) continue;
                sums[j].nx += nx, sums[j].ny += ny, sums[j].nz += nz;
            }
        }
    }
    for (std::size_t j = 0; j < s.verts.size(); ++j) {
        const Vertex& n = sums[j];
        const double len = std::sqrt(n.nx * n.nx + n.ny * n.ny + n.nz * n.nz);
        // There is no guard for a zero sum: a builder must place at least one triangle with area
        // at the position of each vertex, or the expected normal becomes NaN.
        s.verts[j].nx = n.nx / len, s.verts[j].ny = n.ny / len, s.verts[j].nz = n.nz / len;
    }
}

// Normals are flat per face and written out, because smoothing by position would merge the three
// faces that meet at a corner: rows 0, 12 and 20 share a position but face -z, -y and -x.
MeshTable Cube() {
    // position; normal; (u, v) of both sets
    const double v[24][8] = {
        {-1, -1, -1, 0, 0, -1, 0, 1}, {-1, 1, -1, 0, 0, -1, 0, 0},
        {1, 1, -1, 0, 0, -1, 1, 0},   {1, -1, -1, 0, 0, -1, 1, 1},
        {-1, -1, 1, 0, 0, 1, 1, 1},   {-1, 1, 1, 0, 0, 1, 1, 0},
        {1, 1, 1, 0, 0, 1, 0, 0},     {1, -1, 1, 0, 0, 1, 0, 1},
        {-1, -1, 1, 0, -1, 0, 0, 1},  {-1, 1, 1, 0, 1, 0, 0, 0},
        {1, 1, 1, 0, 1, 0, 1, 0},     {1, -1, 1, 0, -1, 0, 1, 1},
        {-1, -1, -1, 0, -1, 0, 0, 0}, {-1, 1, -1, 0, 1, 0, 0, 1},
        {1, 1, -1, 0, 1, 0, 1, 1},    {1, -1, -1, 0, -1, 0, 1, 0},
        {-1, -1, 1, -1, 0, 0, 0, 1},  {-1, 1, 1, -1, 0, 0, 0, 0},
        {1, 1, 1, 1, 0, 0, 1, 0},     {1, -1, 1, 1, 0, 0, 1, 1},
        {-1, -1, -1, -1, 0, 0, 1, 1}, {-1, 1, -1, -1, 0, 0, 1, 0},
        {1, 1, -1, 1, 0, 0, 0, 0},    {1, -1, -1, 1, 0, 0, 0, 1},
    };
    SurfaceTable s;
    for (const auto& r : v) s.Add({r[0], r[1], r[2], r[6], r[7], r[6], r[7], r[3], r[4], r[5]});
    // Two triangles per face. Rows 8 to 15 interleave two faces: the top uses 9, 10, 13 and 14,
    // the bottom 8, 11, 12 and 15.
    s.tris = {{0, 1, 2},    {0, 2, 3},    {6, 5, 4},    {7, 6, 4},  {14, 13, 9},  {10, 14, 9},
              {8, 12, 15},  {8, 15, 11},  {22, 18, 19}, {23, 22, 19}, {16, 17, 21}, {16, 21, 20}};
    return {s};
}

MeshTable Sphere(int segs) {
    SurfaceTable s;
    const double d = 180.0 / segs;
    // Twice as many columns as rings steps, so a column spans the same angle d in longitude: 4
    // segments give 8 columns of 45 degrees.
    const int columns = 2 * segs;
    auto phi = [&](int k) { return 90 + k * d; };
    auto u = [&](int k) { return 1 - double(k) / columns; };
    // The point at longitude ph and polar angle th, texture set 1 left at 0.
    auto at = [&](double ph, double th, double tu, double tv) {
        return s.Add({-Cos(ph) * Sin(th), Cos(th), Sin(ph) * Sin(th), tu, tv, 0, 0});
    };
    // With two segments, d and (segs - 1) * d are both 90 degrees, so the upper and lower rings of
    // the general branch would coincide. Here both pole triangles share one pair of equator
    // vertices, giving four vertices per column instead of six.
    if (segs == 2) {
        for (int k = 0; k < columns; ++k) {
            const int T = s.Add({0, 1, 0, u(k) - 1.0 / 8, 0, 0, 0});
            const int B = s.Add({0, -1, 0, u(k) - 1.0 / 8, 1, 0, 0});
            const int a = at(phi(k), 90, u(k), 0.5);
            const int b = at(phi(k + 1), 90, u(k + 1), 0.5);
            s.tris.push_back({T, a, b});
            s.tris.push_back({b, a, B});
        }
    } else {
        for (int k = 0; k < columns; ++k) {
            // A column is 1 / (2 * segs) wide in u, and its pole vertex sits half a column in: for
            // 3 segments the first pole has u = 1 - 1/12.
            const double top_u = u(k) - 1.0 / (4 * segs);
            const int T = s.Add({0, 1, 0, top_u, 0, 0, 0});
            const int B = s.Add({0, -1, 0, top_u, 1, 0, 0});
            const int a = at(phi(k), d, u(k), 1.0 / segs);
            const int a2 = at(phi(k), (segs - 1) * d, u(k), 1 - 1.0 / segs);
            const int b = at(phi(k + 1), d, u(k + 1), 1.0 / segs);
            const int b2 = at(phi(k + 1), (segs - 1) * d, u(k + 1), 1 - 1.0 / segs);
            s.tris.push_back({T, a, b});
            s.tris.push_back({b2, a2, B});
        }
        // The quads between the rings follow after all the pole triangles, column by column and
        // downwards within a column, with four vertices of their own per quad.
        for (int k = 0; k < columns; ++k) {
            for (int p = 1; p <= segs - 2; ++p) {
                int q[4];
                for (int i = 0; i < 4; ++i) {
                    // i / 2 picks the column and i % 2 the ring: q[0] and q[1] are upper and lower
                    // on the left column, q[2] and q[3] the same on the next.
                    const int col = k + i / 2, ring = p + i % 2;
                    q[i] = at(phi(col), ring * d, u(col), double(ring) / segs);
                    // Quad vertices repeat set 0 in set 1, while the pole triangles keep set 1 at
                    // zero.
                    s.verts[q[i]].u1 = s.verts[q[i]].u0;
                    s.verts[q[i]].v1 = s.verts[q[i]].v0;
                }
                s.tris.push_back({q[2], q[0], q[1]});
                s.tris.push_back({q[3], q[2], q[1]});
            }
        }
    }
    SmoothNormals(s);
    return {s};
}

// Caps exist for solid exactly 1; other values, such as 2 and -1, give the side alone.
MeshTable Cylinder(int segs, int solid) {
    SurfaceTable side, caps;
    const double d = 360.0 / segs;
    auto x = [&](int k) { return -Cos(90 + k * d); };
    auto z = [&](int k) { return Sin(90 + k * d); };
    if (solid == 1) {
        for (int k = 0; k < segs; ++k) {
            caps.AddBoth(x(k), 1, z(k), x(k) / 2 + 0.5, z(k) / 2 + 0.5);   // top_k = 2k
            caps.AddBoth(x(k), -1, z(k), x(k) / 2 + 0.5, z(k) / 2 + 0.5);  // bottom_k = 2k + 1
            // Both caps are fans around their first vertex, starting once three points exist. For
            // k = 2 the top gets (0, 2, 4) and the bottom (5, 3, 1), wound the other way so that
            // it faces down.
            if (k >= 2) {
                caps.tris.push_back({0, 2 * (k - 1), 2 * k});
                caps.tris.push_back({2 * k + 1, 2 * (k - 1) + 1, 1});
            }
        }
    }
    // The ring has segs + 1 vertices: the last repeats the first position so that u can end at 0
    // where it began at 1.
    for (int k = 0; k <= segs; ++k) side.AddBoth(x(k), 1, z(k), 1 - double(k) / segs, 0);
    for (int k = 0; k <= segs; ++k) side.AddBoth(x(k), -1, z(k), 1 - double(k) / segs, 1);
    const int bottom = segs + 1;
    for (int k = 1; k <= segs; ++k) {
        side.tris.push_back({k, k - 1, bottom + k - 1});
        side.tris.push_back({bottom + k, k, bottom + k - 1});
    }
    SmoothNormals(side);
    if (solid != 1) return {side};
    // Side and caps are smoothed as separate tables, which keeps the rim a hard edge.
    SmoothNormals(caps);
    return {side, caps};
}

MeshTable Cone(int segs, int solid) {
    SurfaceTable side, base;
    const double d = 360.0 / segs;
    auto x = [&](int k) { return -Cos(90 + k * d); };
    auto z = [&](int k) { return Sin(90 + k * d); };
    auto apex = [&](int k) { return side.AddBoth(0, 1, 0, 1 - double(k) / segs - 0.5 / segs, 0); };
    auto ring = [&](int k) { return side.AddBoth(x(k), -1, z(k), 1 - double(k) / segs, 1); };
    // The first segment adds apex 0 and ring vertices 1 and 2; each later one adds an apex and one
    // ring vertex, so the second triangle is (4, 3, 2). Neighbours share a ring vertex but not the
    // apex, whose u differs.
    int a = apex(0), r_prev = ring(0), r_next = ring(1);
    side.tris.push_back({r_next, a, r_prev});
    for (int k = 1; k < segs; ++k) {
        a = apex(k);
        r_prev = r_next;
        r_next = ring(k + 1);
        side.tris.push_back({r_next, a, r_prev});
    }
    SmoothNormals(side);
    if (solid != 1) return {side};
    for (int k = 0; k <= segs; ++k) base.AddBoth(x(k), -1, z(k), x(k) / 2 + 0.5, z(k) / 2 + 0.5);
    // The last triangle has no area, since vertex segs lies on vertex 0: for 3 segments they are
    // (2, 1, 0) and (3, 2, 0). Vertex 3 still gets a normal through its shared position.
    for (int k = 2; k <= segs; ++k) base.tris.push_back({k, k - 1, 0});
    SmoothNormals(base);
    return {side, base};
}

::testing::AssertionResult SameVertex(TSurface* s, int i, const Vertex& e) {
    const double got[] = {s->VertexX(i),     s->VertexY(i),     s->VertexZ(i),
                          s->VertexU(i, 0),  s->VertexV(i, 0),  s->VertexU(i, 1),
                          s->VertexV(i, 1),  s->VertexNX(i),    s->VertexNY(i),
                          s->VertexNZ(i)};
    const double want[] = {e.x, e.y, e.z, e.u0, e.v0, e.u1, e.v1, e.nx, e.ny, e.nz};
    const char* names[] = {"x", "y", "z", "u0", "v0", "u1", "v1", "nx", "ny", "nz"};
    for (int f = 0; f < 10; ++f) {
        // Written as a negated <= so that a NaN on either side fails as well.
        if (!(std::fabs(got[f] - want[f]) <= 1e-5))
            return ::testing::AssertionFailure()
                   << "vertex " << i << " " << names[f] << " is " << got[f] << ", not " << want[f];
    }
    return ::testing::AssertionSuccess();
}

struct Case {
    std::string name;
    std::function<TMesh*()> make;
    MeshTable table;
};

std::vector<Case> Cases() {
    std::vector<Case> cases = {{"cube", [] { return TMesh::CreateCube(); }, Cube()}};
    // Two segments take the special branch, and three are the fewest that have quads between the
    // rings.
    for (int s : {2, 3, 4, 7})
        cases.push_back({"sphere " + std::to_string(s), [s] { return TMesh::CreateSphere(s); },
                         Sphere(s)});
    for (int s : {3, 4, 9}) {
        for (int solid : {0, 1, 2, -1}) {
            const std::string args = std::to_string(s) + ", " + std::to_string(solid);
            // Captured by value, since the call is made after these loop variables are gone.
            cases.push_back({"cylinder " + args,
                             [s, solid] { return TMesh::CreateCylinder(s, solid); },
                             Cylinder(s, solid)});
            cases.push_back({"cone " + args, [s, solid] { return TMesh::CreateCone(s, solid); },
                             Cone(s, solid)});
        }
    }
    return cases;
}

TEST(PrimitiveTables, EveryVertexAndTriangleInItsPlace) {
    InitEngineModule();
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        TMesh* mesh = c.make();
        // The counts are asserted before any indexing, so the loops below stay inside the expected
        // table.
        ASSERT_EQ(mesh->CountSurfaces(), static_cast<int>(c.table.size()));
        for (std::size_t n = 0; n < c.table.size(); ++n) {
            SCOPED_TRACE("surface " + std::to_string(n + 1));
            const SurfaceTable& want = c.table[n];
            TSurface* s = mesh->GetSurface(static_cast<int>(n) + 1);
            ASSERT_EQ(s->CountVertices(), static_cast<int>(want.verts.size()));
            ASSERT_EQ(s->CountTriangles(), static_cast<int>(want.tris.size()));
            for (int i = 0; i < s->CountVertices(); ++i) ASSERT_TRUE(SameVertex(s, i, want.verts[i]));
            for (int t = 0; t < s->CountTriangles(); ++t) {
                // Corners are compared slot by slot, so a triangle that starts at another corner
                // fails even if it covers the same face.
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(s->TriangleVertex(t, k), want.tris[t][k])
                        << "triangle " << t << " corner " << k;
            }
        }
        mesh->FreeEntity();
    }
}

}  // namespace
