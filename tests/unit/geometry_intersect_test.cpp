// Mesh-to-mesh intersection: single triangle pairs, and whole trees against a
// brute-force edge-through-triangle test.
#include <gtest/gtest.h>

#include <random>

#include "collision/geometry/geometry.h"
#include "collision/geometry/temporaries.h"
#include "tests/unit/geometry_oracle.h"

namespace {

using oracle::D3;

struct Tri {
    Vec3 c[3];
};

// Each row passes the plate as the first argument and the other triangle second. The answer
// depends on that order, so swapping the arguments would change what the table checks.
TEST(GeometryIntersect, TrianglePairs) {
    const Tri plate{{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}};
    struct Case {
        const char* name;
        Tri plate, other;
        bool crosses;
    };
    // Touching counts as crossing: the edge at x 1, y 0 meets the plate exactly on its border from
    // (0,0,0) to (2,0,0) and is expected to hit. At (1.5, 1.5) the sum x + y is 3, past the
    // plate's slanted edge at 2, so that row misses.
    const Case cases[] = {
        {"edge through the middle", plate, {{{0.5f, 0.5f, -1}, {0.5f, 0.5f, 1}, {3, 3, 1}}}, true},
        {"edge ends exactly on the plate", plate, {{{0.5f, 0.5f, 0}, {0.5f, 0.5f, 1}, {1, 0.5f, 1}}}, true},
        {"edge crosses exactly on a plate edge", plate, {{{1, 0, -1}, {1, 0, 1}, {1, -1, 1}}}, true},
        {"edge crosses the plane outside", plate, {{{1.5f, 1.5f, -1}, {1.5f, 1.5f, 1}, {3, 3, 1}}}, false},
        {"wholly above", plate, {{{0.5f, 0.5f, 0.1f}, {1, 0.5f, 1}, {0.5f, 1, 1}}}, false},
        {"coplanar and overlapping", plate, {{{0.2f, 0.2f, 0}, {1, 0.2f, 0}, {0.2f, 1, 0}}}, false},
        {"edge parallel to the plane just above", plate, {{{0.2f, 0.2f, 0.5f}, {1, 0.2f, 0.5f}, {0.2f, 1, 0.5f}}}, false},
        {"plate of zero area", {{{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}}, {{{0.5f, 0.5f, -1}, {0.5f, 0.5f, 1}, {3, 3, 1}}}, false},
        {"other of zero area through a plate", plate, {{{0.5f, 0.5f, -1}, {0.5f, 0.5f, 1}, {0.5f, 0.5f, 2}}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(triangles_intersect(c.plate.c, c.other.c), c.crosses);
    }
    // One-sided in the roles: a plate that pierces the other only through its
    // own edges is not seen from this side.
    const Tri big{{{-5, -5, 0.5f}, {5, -5, 0.5f}, {0, 5, 0.5f}}};
    // Two of the spike's edges pass z = 0.5 halfway up, at (0.05, 0) and (0, 0.05), well inside
    // the big triangle. The big triangle's own edges run far outside the spike, so the swapped
    // call finds nothing.
    const Tri spike{{{0, 0, -1}, {0.1f, 0, 2}, {0, 0.1f, 2}}};
    EXPECT_TRUE(triangles_intersect(big.c, spike.c));
    EXPECT_FALSE(triangles_intersect(spike.c, big.c));
}

// Gives every triangle three vertices of its own, so the ids simply count up and nothing is
// shared. The list is freed as soon as the tree is built; the caller frees the tree with
// c_tree_free.
TriangleTree* tree_of(const std::vector<Tri>& tris) {
    std::vector<int32_t> ids;
    std::vector<float> verts;
    for (const Tri& t : tris)
        for (const Vec3& v : t.c) {
            ids.push_back(int32_t(ids.size()));
            verts.insert(verts.end(), {v.x, v.y, v.z});
        }
    MeshList* list = c_mesh_list_new();
    c_mesh_list_append(list, int32_t(tris.size()), int32_t(ids.size()), ids.data(), verts.data(), 1);
    TriangleTree* tree = c_tree_build(list);
    c_mesh_list_free(list);
    return tree;
}

// Does the closed segment pq meet the solid triangle abc? (Non-coplanar.)
bool segment_meets_triangle(D3 p, D3 q, D3 a, D3 b, D3 c) {
    D3 n = oracle::cross(b - a, c - a);
    double dp = oracle::dot(p - a, n), dq = oracle::dot(q - a, n);
    // Strict signs let an end lying exactly on the plane through. Past those two tests dp == dq
    // means both are zero, from a coplanar segment or a zero-area triangle, and would divide by
    // zero below.
    if ((dp > 0 && dq > 0) || (dp < 0 && dq < 0) || dp == dq) return false;
    // n is not normalised, but its length cancels in the ratio: dp = -4 and dq = 4 give 0.5, the
    // midpoint.
    D3 x = p + (q - p) * (dp / (dp - dq));
    return oracle::dot(oracle::cross(b - a, x - a), n) >= 0 && oracle::dot(oracle::cross(c - b, x - b), n) >= 0 &&
           oracle::dot(oracle::cross(a - c, x - c), n) >= 0;
}

// Tries the edges of both triangles, since either one may be pierced without piercing the other.
// Unlike triangles_intersect, the result does not depend on the order of the arguments.
bool pair_meets(const Tri& s, const Tri& t) {
    for (int e = 0; e < 3; ++e) {
        if (segment_meets_triangle(oracle::d3(s.c[e]), oracle::d3(s.c[(e + 1) % 3]), oracle::d3(t.c[0]),
                                   oracle::d3(t.c[1]), oracle::d3(t.c[2])))
            return true;
        if (segment_meets_triangle(oracle::d3(t.c[e]), oracle::d3(t.c[(e + 1) % 3]), oracle::d3(s.c[0]),
                                   oracle::d3(s.c[1]), oracle::d3(s.c[2])))
            return true;
    }
    return false;
}

TEST(GeometryIntersect, TreesAgreeWithBruteForce) {
    std::mt19937 rng(31337);
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto mesh = [&](int count) {
        std::vector<Tri> tris;
        for (int n = 0; n < count; ++n) {
            // Braces evaluate their draws left to right, which keeps the random sequence in a
            // fixed order; function arguments would not promise that.
            Vec3 c{uni(-4, 4), uni(-4, 4), uni(-4, 4)};
            Tri t;
            for (Vec3& v : t.c) v = {c.x + uni(-1, 1), c.y + uni(-1, 1), c.z + uni(-1, 1)};
            tris.push_back(t);
        }
        return tris;
    };
    int touching = 0;
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<Tri> a = mesh(1 + int(uni(0, 40))), b = mesh(1 + int(uni(0, 40)));
        float angle = uni(-3, 3);
        // A turn about y with the y axis stretched by 0.5 to 2, so the trees are also compared
        // under uneven scaling.
        Frame frame{{{std::cos(angle), 0, -std::sin(angle)}, {0, uni(0.5f, 2), 0}, {std::sin(angle), 0, std::cos(angle)}},
                    {uni(-6, 6), uni(-6, 6), uni(-6, 6)}};
        bool brute = false;
        for (const Tri& s : a) {
            Tri placed;
            // Only the first mesh is moved, matching tree_intersects_tree, whose frame places the
            // first tree in the space of the second.
            for (int k = 0; k < 3; ++k) placed.c[k] = frame_apply(frame, s.c[k]);
            for (const Tri& t : b) brute = brute || pair_meets(placed, t);
        }
        TriangleTree* ta = tree_of(a);
        TriangleTree* tb = tree_of(b);
        ASSERT_EQ(tree_intersects_tree(ta, tb, frame), brute) << "trial " << trial;
        touching += brute;
        c_tree_free(ta);
        c_tree_free(tb);
    }
    // Both outcomes must be well represented among the 300 trials, or the agreement would say
    // little about one of them.
    EXPECT_GT(touching, 50);
    EXPECT_LT(touching, 250);
}

TEST(GeometryIntersect, EmptyTreesAndTouchingRoots) {
    TriangleTree* empty = tree_of({});
    TriangleTree* one = tree_of({{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}});
    EXPECT_FALSE(tree_intersects_tree(empty, one, Frame{}));
    EXPECT_FALSE(tree_intersects_tree(one, empty, Frame{}));
    EXPECT_FALSE(tree_intersects_tree(nullptr, one, Frame{}));

    // A triangle standing on x = 1 whose corner ends exactly on a triangle
    // lying in that plane: the root boxes only touch, and the pair meets.
    TriangleTree* wall = tree_of({{{{1, -1, -1}, {1, 2, -1}, {1, -1, 2}}}});
    // The last corner has y + z = 0.2, inside the wall's limit of 1. Shifted by -0.01 it ends at x
    // = 0.99 and no longer reaches the wall.
    TriangleTree* post = tree_of({{{{0, 0, 0}, {0, 0.2f, 0}, {1, 0.1f, 0.1f}}}});
    EXPECT_TRUE(tree_intersects_tree(post, wall, Frame{}));
    Frame away;
    away.position = {-0.01f, 0, 0};
    EXPECT_FALSE(tree_intersects_tree(post, wall, away));
    for (TriangleTree* t : {empty, one, wall, post}) c_tree_free(t);
}

}  // namespace
