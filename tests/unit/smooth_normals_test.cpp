#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/mesh/smooth_normals.h"

namespace {

struct Mesh {
    std::vector<float> coords;
    std::vector<uint16_t> tris;
    int Verts() const { return static_cast<int>(coords.size() / 3); }
    int Tris() const { return static_cast<int>(tris.size() / 3); }
    void V(float x, float y, float z) { coords.insert(coords.end(), {x, y, z}); }
    void T(int a, int b, int c) {
        tris.insert(tris.end(), {uint16_t(a), uint16_t(b), uint16_t(c)});
    }
};

std::vector<float> Smooth(const Mesh& m) {
    std::vector<float> n(m.coords.size(), -7.0f);
    c_smooth_normals(m.Tris(), m.Verts(), m.tris.data(), m.coords.data(), n.data());
    return n;
}

// Direct form of the rule: sum the unit face normals of every triangle with a
// corner at (exactly) the vertex's position, then normalise.
std::vector<float> BruteForce(const Mesh& m) {
    std::vector<float> out(m.coords.size(), 0.0f);
    for (int j = 0; j < m.Verts(); ++j) {
        double s[3] = {0, 0, 0};
        for (int i = 0; i < m.Tris(); ++i) {
            const float* p[3];
            for (int k = 0; k < 3; ++k) p[k] = &m.coords[3 * m.tris[3 * i + k]];
            const double a[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
            const double b[3] = {p[2][0] - p[1][0], p[2][1] - p[1][1], p[2][2] - p[1][2]};
            double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                           a[0] * b[1] - a[1] * b[0]};
            const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            if (len == 0) continue;
            for (int k = 0; k < 3; ++k) {
                const float* c = p[k];
                if (c[0] == m.coords[3 * j] && c[1] == m.coords[3 * j + 1] &&
                    c[2] == m.coords[3 * j + 2])
                    for (int d = 0; d < 3; ++d) s[d] += n[d] / len;
            }
        }
        const double len = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        if (len > 0)
            for (int d = 0; d < 3; ++d) out[3 * j + d] = float(s[d] / len);
    }
    return out;
}

void ExpectNormal(const std::vector<float>& n, int v, float x, float y, float z) {
    EXPECT_NEAR(n[3 * v], x, 1e-6) << "vertex " << v;
    EXPECT_NEAR(n[3 * v + 1], y, 1e-6) << "vertex " << v;
    EXPECT_NEAR(n[3 * v + 2], z, 1e-6) << "vertex " << v;
}

TEST(SmoothNormals, FlatQuadAndSeam) {
    // A quad in z = 0 over four vertices, then the same quad split along its
    // diagonal into two halves with their own vertices (a seam).
    Mesh quad;
    quad.V(0, 0, 0), quad.V(0, 1, 0), quad.V(1, 1, 0), quad.V(1, 0, 0);
    quad.T(0, 1, 2), quad.T(0, 2, 3);
    const std::vector<float> n = Smooth(quad);
    for (int v = 0; v < 4; ++v) ExpectNormal(n, v, 0, 0, -1);

    Mesh seam;
    seam.V(0, 0, 0), seam.V(0, 1, 0), seam.V(1, 1, 0);  // left half
    seam.V(0, 0, 0), seam.V(1, 1, 0), seam.V(1, 0, 1);  // right half, tilted
    seam.T(0, 1, 2), seam.T(3, 4, 5);
    const std::vector<float> s = Smooth(seam);
    for (int d = 0; d < 3; ++d) {
        EXPECT_EQ(s[0 + d], s[9 + d]);   // vertices 0 and 3 share a position
        EXPECT_EQ(s[6 + d], s[12 + d]);  // vertices 2 and 4
    }
    EXPECT_EQ(Smooth(seam), s);  // a second call gives the same normals
}

TEST(SmoothNormals, MatchesTheDirectRuleOnRandomMeshes) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> grid(0, 3);
    for (int trial = 0; trial < 30; ++trial) {
        Mesh m;
        const int verts = 3 + trial * 4;
        // Coarse grid positions, so many vertices share a position exactly.
        for (int v = 0; v < verts; ++v) m.V(float(grid(rng)), float(grid(rng)), float(grid(rng)));
        std::uniform_int_distribution<int> pick(0, verts - 1);
        for (int t = 0; t < verts; ++t) m.T(pick(rng), pick(rng), pick(rng));
        const std::vector<float> got = Smooth(m), want = BruteForce(m);
        for (size_t i = 0; i < got.size(); ++i) {
            ASSERT_TRUE(std::isfinite(got[i]));
            ASSERT_NEAR(got[i], want[i], 1e-5) << "trial " << trial << " element " << i;
        }
    }
}

// The linear-time matching and the ordered map give the same normals, bit
// for bit: on positions that fall into clusters (a grid, some nudged within
// the tolerance; the matching decides those) and on positions that chain
// (0, 0.9e-6, 1.8e-6 on one axis; the map decides those).
TEST(SmoothNormals, MatchesTheOrderedMapBitForBit) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        const bool chained = round % 4 == 0;
        std::uniform_int_distribution<int> grid(-3, 3), nudge(0, 5);
        Mesh m;
        const int verts = 3 + round * 7;
        for (int v = 0; v < verts; ++v) {
            float c[3];
            for (float& x : c) {
                x = grid(rng) * 0.5f;
                const int k = nudge(rng);
                if (k == 1) x += 0.4e-6f;                 // within the tolerance of the grid point
                if (k == 2 && chained) x += 0.9e-6f;      // a chain: 0, 0.9e-6 ...
                if (k == 3 && chained) x += 1.8e-6f;      // ... 1.8e-6
                if (k == 4) x = -x;                       // -0 beside 0
            }
            m.V(c[0], c[1], c[2]);
        }
        std::uniform_int_distribution<int> corner(0, verts - 1);
        for (int t = 0; t < 2 * verts; ++t) m.T(corner(rng), corner(rng), corner(rng));
        std::vector<float> ordered(m.coords.size(), -7.0f);
        c_smooth_normals_ordered(m.Tris(), m.Verts(), m.tris.data(), m.coords.data(), ordered.data());
        const std::vector<float> fast = Smooth(m);
        ASSERT_EQ(std::memcmp(fast.data(), ordered.data(), fast.size() * sizeof(float)), 0) << round;
    }
}

TEST(SmoothNormals, Tolerance) {
    struct Case {
        float offset;
        bool shared;
    } cases[] = {{0.5e-6f, true}, {2e-6f, false}};
    for (const Case& c : cases) {
        // Two triangles facing different ways, meeting at a corner that is
        // displaced by `offset` on one axis in the second triangle.
        Mesh m;
        m.V(0, 0, 0), m.V(0, 1, 0), m.V(1, 0, 0);
        m.V(c.offset, c.offset, 0), m.V(0, 0, 1), m.V(0, 1, 0);
        m.T(0, 1, 2), m.T(3, 4, 5);
        const std::vector<float> n = Smooth(m);
        const bool equal = n[0] == n[9] && n[1] == n[10] && n[2] == n[11];
        EXPECT_EQ(equal, c.shared) << c.offset;
    }
}

TEST(SmoothNormals, DegenerateInputStaysFinite) {
    // A proper triangle, a zero-area triangle sharing its corner 0, and a
    // vertex that no triangle uses.
    Mesh m;
    m.V(0, 0, 0), m.V(0, 1, 0), m.V(1, 0, 0);
    m.V(0, 0, 0), m.V(0, 0, 0);  // collapsed triangle
    m.V(5, 5, 5);                // unused
    m.T(0, 1, 2), m.T(3, 4, 0);
    const std::vector<float> n = Smooth(m);
    for (float f : n) EXPECT_TRUE(std::isfinite(f));
    ExpectNormal(n, 0, 0, 0, -1);  // the zero-area triangle added nothing
    ExpectNormal(n, 3, 0, 0, -1);
    ExpectNormal(n, 5, 0, 0, 0);   // zero sum gives a zero normal

    // Two faces that cancel exactly.
    Mesh cancel;
    cancel.V(0, 0, 0), cancel.V(0, 1, 0), cancel.V(1, 0, 0);
    cancel.T(0, 1, 2), cancel.T(2, 1, 0);
    for (float f : Smooth(cancel)) EXPECT_EQ(f, 0.0f);

    // No vertices: nothing is written.
    std::vector<float> untouched(3, 9.0f);
    c_smooth_normals(0, 0, nullptr, nullptr, untouched.data());
    EXPECT_EQ(untouched, std::vector<float>(3, 9.0f));
}

// Corners are unsigned 16-bit: vertices above 32767 are reached, and a corner
// beyond the vertex count is ignored rather than read.
TEST(SmoothNormals, HighIndicesAreReadUnsigned) {
    Mesh m;
    m.coords.assign(3 * 40000, 0.0f);
    const float tri[3][3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    const int ids[3] = {39997, 39998, 39999};
    for (int k = 0; k < 3; ++k)
        for (int d = 0; d < 3; ++d) m.coords[3 * ids[k] + d] = tri[k][d] + 100;
    m.T(ids[0], ids[1], ids[2]);
    m.T(0, 1, 40000);  // outside
    const std::vector<float> n = Smooth(m);
    ExpectNormal(n, 39999, 0, 0, -1);
    ExpectNormal(n, 0, 0, 0, 0);
}

TEST(SmoothNormals, TriangleCornerAndRayTriangle) {
    const uint16_t tris[] = {4, 5, 6, 40000, 1, 2};
    EXPECT_EQ(triangle_corner(0, 0, tris), 6);
    EXPECT_EQ(triangle_corner(0, 1, tris), 5);
    EXPECT_EQ(triangle_corner(0, 2, tris), 4);
    EXPECT_EQ(triangle_corner(1, 2, tris), 40000);

    const float a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0};
    const float p[3] = {0.2f, 0.3f, 1}, q[3] = {0.2f, 0.3f, -1};
    float u = 0, v = 0, w = 0, t = 0;
    ASSERT_EQ(ray_triangle(p, q, a, b, c, u, v, w, t), 1);
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_FLOAT_EQ(u, 0.5f);
    EXPECT_FLOAT_EQ(v, 0.2f);
    EXPECT_FLOAT_EQ(w, 0.3f);
    EXPECT_EQ(ray_triangle(q, p, a, b, c, u, v, w, t), 0);  // from the back
    const float corner_p[3] = {0, 0, 1}, corner_q[3] = {0, 0, -1};
    EXPECT_EQ(ray_triangle(corner_p, corner_q, a, b, c, u, v, w, t), 1);  // corners count
    const float short_q[3] = {0.2f, 0.3f, 0.5f};
    EXPECT_EQ(ray_triangle(p, short_q, a, b, c, u, v, w, t), 0);  // does not reach
}

}  // namespace
