// Triangle trees: structure of the build, and sweeps that must agree with a
// brute-force loop over the same triangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <set>

#include "collision/geometry/geometry.h"
#include "collision/geometry/temporaries.h"
#include "tests/unit/random_geometry.h"

namespace {

// A tiny triangle whose centre is exactly p.
Tri speck(Vec3 p, float e = 0.01f) {
    return {{p.x - e, p.y - e, p.z - e}, {p.x + e, p.y + e, p.z + e}, p};
}

const TreeNode& root_of(const TriangleTree& tree) { return tree.nodes.front(); }
bool is_leaf(const TreeNode& node) { return node.right == 0; }
// An inner node's children: the left one follows it in the array.
const TreeNode& left_of(const TriangleTree& tree, const TreeNode& node) {
    return tree.nodes[size_t(&node - tree.nodes.data()) + 1];
}
const TreeNode& right_of(const TriangleTree& tree, const TreeNode& node) { return tree.nodes[size_t(node.right)]; }

// A leaf's triangle ids in its order; none for an inner node.
std::vector<int32_t> ids_of(const TriangleTree& tree, const TreeNode& node) {
    std::vector<int32_t> ids;
    if (!is_leaf(node)) return ids;
    for (int32_t n = 0; n < node.count; ++n) ids.push_back(tree.leaf_triangles[size_t(node.first + n)].id);
    return ids;
}

void collect_leaves(const TriangleTree& tree, const TreeNode& node, std::vector<int32_t>& out) {
    if (is_leaf(node)) {
        out.push_back(int32_t(&node - tree.nodes.data()));
        return;
    }
    collect_leaves(tree, left_of(tree, node), out);
    collect_leaves(tree, right_of(tree, node), out);
}

// Every node's box holds every corner of every triangle below it, and a
// leaf's entries carry their triangle's corners, numbers and own box.
void collect_ids_checking_boxes(const TriangleTree& tree, const TreeNode& node, std::vector<int32_t>& ids) {
    std::vector<int32_t> below;
    if (!is_leaf(node)) {
        EXPECT_EQ(node.count, 0);
        ASSERT_LT(size_t(node.right), tree.nodes.size());
        collect_ids_checking_boxes(tree, left_of(tree, node), below);
        collect_ids_checking_boxes(tree, right_of(tree, node), below);
    } else {
        EXPECT_LE(node.count, 16);
        below = ids_of(tree, node);
        for (int32_t n = 0; n < node.count; ++n) {
            const LeafTriangle& t = tree.leaf_triangles[size_t(node.first + n)];
            const TriangleRecord& r = tree.triangles[size_t(t.id)];
            EXPECT_TRUE(t.corner0 == r.corner0 && t.corner1 == r.corner1 && t.corner2 == r.corner2 &&
                        t.surface == r.surface && t.index == r.index);
            Bounds own = bounds_empty();
            for (int32_t c : {r.corner0, r.corner1, r.corner2}) bounds_add(own, tree.vertices[size_t(c)]);
            EXPECT_EQ(std::memcmp(&own, &t.box, sizeof own), 0);
        }
    }
    for (int32_t id : below) {
        const TriangleRecord& r = tree.triangles[size_t(id)];
        for (int32_t c : {r.corner0, r.corner1, r.corner2}) {
            Vec3 v = tree.vertices[size_t(c)];
            // A NaN coordinate (broken model data) bounds nothing.
            auto within = [](float c, float lo, float hi) { return std::isnan(c) || (c >= lo && c <= hi); };
            EXPECT_TRUE(within(v.x, node.box.min.x, node.box.max.x) && within(v.y, node.box.min.y, node.box.max.y) &&
                        within(v.z, node.box.min.z, node.box.max.z));
        }
    }
    ids.insert(ids.end(), below.begin(), below.end());
}

TEST(GeometryTree, StructureHoldsEveryTriangleOnce) {
    Rng rng(7);
    for (int count : {0, 1, 15, 16, 17, 33, 250, 2000}) {
        SCOPED_TRACE(count);
        TriangleTree* tree = build(random_mesh(rng, count, 10, 1));
        ASSERT_FALSE(tree->nodes.empty());
        std::vector<int32_t> ids;
        collect_ids_checking_boxes(*tree, root_of(*tree), ids);
        std::sort(ids.begin(), ids.end());
        ASSERT_EQ(ids.size(), size_t(count));
        for (int n = 0; n < count; ++n) EXPECT_EQ(ids[size_t(n)], n);
        std::vector<int32_t> in_order;
        collect_leaves(*tree, root_of(*tree), in_order);
        EXPECT_EQ(tree->leaves, in_order);
        c_tree_free(tree);
    }
}

TEST(GeometryTree, SixteenMakeOneLeafSeventeenSplitEightNine) {
    Rng rng(3);
    TriangleTree* sixteen = build(random_mesh(rng, 16, 5, 1));
    EXPECT_TRUE(is_leaf(root_of(*sixteen)));
    EXPECT_EQ(ids_of(*sixteen, root_of(*sixteen)).size(), 16u);
    EXPECT_EQ(sixteen->leaves.size(), 1u);
    c_tree_free(sixteen);

    TriangleTree* seventeen = build(random_mesh(rng, 17, 5, 1));
    const TreeNode& root = root_of(*seventeen);
    ASSERT_FALSE(is_leaf(root));
    EXPECT_EQ(ids_of(*seventeen, left_of(*seventeen, root)).size(), 8u);
    EXPECT_EQ(ids_of(*seventeen, right_of(*seventeen, root)).size(), 9u);
    c_tree_free(seventeen);
}

TEST(GeometryTree, SplitAxisAndStableOrder) {
    // 17 specks with centres in different orders per axis; the left half is
    // the 8 lowest on the split axis.
    struct Case {
        const char* name;
        Vec3 spacing;  // per-axis spread of the centres
        int axis;
    };
    const Case cases[] = {
        {"x and y equal: y", {1, 1, 0.5f}, 1},
        {"x and z equal, y smaller: z", {1, 0.5f, 1}, 2},
        {"cube: y", {1, 1, 1}, 1},
        {"x strictly largest: x", {1.5f, 1, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Tri> tris;
        std::vector<Vec3> centres;
        for (int n = 0; n < 17; ++n) {
            Vec3 p{float(n) * c.spacing.x, float((n * 7) % 17) * c.spacing.y, float((n * 5) % 17) * c.spacing.z};
            centres.push_back(p);
            tris.push_back(speck(p));
        }
        std::vector<int> order(17);
        for (int n = 0; n < 17; ++n) order[size_t(n)] = n;
        auto key = [&](int n) {
            Vec3 p = centres[size_t(n)];
            return c.axis == 0 ? p.x : c.axis == 1 ? p.y : p.z;
        };
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
        TriangleTree* tree = build(tris);
        std::vector<int32_t> left = ids_of(*tree, left_of(*tree, root_of(*tree)));
        EXPECT_EQ(left, std::vector<int32_t>(order.begin(), order.begin() + 8));
        c_tree_free(tree);
    }

    // Tall triangles side by side: split on y, where every centre is equal, so
    // the ids keep their order and the left half takes the lower ids.
    std::vector<Tri> tall;
    for (int n = 0; n < 17; ++n) {
        float x = float((n * 5) % 17) * 0.1f;
        tall.push_back({{x, -5, 0}, {x + 0.05f, 5, 0}, {x, 0, 0.05f}});
    }
    TriangleTree* tree = build(tall);
    EXPECT_EQ(ids_of(*tree, left_of(*tree, root_of(*tree))), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(ids_of(*tree, right_of(*tree, root_of(*tree))),
              (std::vector<int32_t>{8, 9, 10, 11, 12, 13, 14, 15, 16}));
    c_tree_free(tree);
}

TEST(GeometryTree, RecordsCarrySurfaceAndIndexAndSkipBadCorners) {
    const float quad[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    const int32_t first[] = {0, 1, 2, 1, 3, 2};
    // Second surface: shares the numbering from 4; its second triangle names
    // a vertex that does not exist, its third a negative one.
    const int32_t second[] = {4, 5, 6, 4, 5, 99, -1, 5, 6, 5, 7, 6};
    MeshList* list = c_mesh_list_new();
    c_mesh_list_append(list, 2, 4, first, quad, 1);
    c_mesh_list_append(list, 0, 0, nullptr, nullptr, 2);
    c_mesh_list_append(list, 4, 4, second, quad, 3);
    ASSERT_EQ(list->records.size(), 6u);
    EXPECT_EQ(list->records[3].surface, 3);
    EXPECT_EQ(list->records[3].index, 1);
    TriangleTree* tree = c_tree_build(list);
    c_mesh_list_free(list);
    ASSERT_EQ(tree->triangles.size(), 4u);
    const int32_t surfaces[] = {1, 1, 3, 3}, indices[] = {0, 1, 0, 3};
    for (size_t n = 0; n < 4; ++n) {
        EXPECT_EQ(tree->triangles[n].surface, surfaces[n]);
        EXPECT_EQ(tree->triangles[n].index, indices[n]);
    }
    // A ray down onto the far triangle of surface 3 reports its own numbers.
    SweepHit hit;
    Frame frame;
    frame.position = {0, 0, 5};  // the mesh sits at z = 5
    ASSERT_TRUE(tree_sweep(tree, {{0.8f, 0.8f, 7}, {0, 0, -4}}, 0, frame, hit));
    EXPECT_EQ(hit.surface, 3);
    EXPECT_EQ(hit.triangle, 3);
    EXPECT_FLOAT_EQ(hit.time, 0.5f);
    c_tree_free(tree);
}

TEST(GeometryTree, CornersBeyond32767AreReached) {
    // 40000 vertices; the one triangle uses the last three.
    std::vector<float> verts(40000 * 3, 0.f);
    const float corners[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::copy(corners, corners + 9, verts.end() - 9);
    const int32_t tri[] = {39997, 39998, 39999};
    MeshList* list = c_mesh_list_new();
    c_mesh_list_append(list, 1, 40000, tri, verts.data(), 1);
    TriangleTree* tree = c_tree_build(list);
    c_mesh_list_free(list);
    SweepHit hit;
    EXPECT_TRUE(tree_sweep(tree, {{0.2f, 0.2f, 1}, {0, 0, -2}}, 0, Frame{}, hit));
    EXPECT_FLOAT_EQ(hit.time, 0.5f);
    c_tree_free(tree);
}

TEST(GeometryTree, EmptyTreeTouchingBoxesAndSingularFrames) {
    TriangleTree* empty = build({});
    ASSERT_EQ(empty->nodes.size(), 1u);
    EXPECT_EQ(root_of(*empty).count, 0);
    EXPECT_EQ(root_of(*empty).box.min.x, INFINITY);
    EXPECT_EQ(root_of(*empty).box.max.x, -INFINITY);
    SweepHit hit;
    hit.time = 0.7f;
    hit.surface = 4;
    EXPECT_FALSE(tree_sweep(empty, {{0, 0, 0}, {1, 1, 1}}, 5, Frame{}, hit));
    EXPECT_EQ(hit.time, 0.7f);
    EXPECT_EQ(hit.surface, 4);
    EXPECT_FALSE(tree_sweep(nullptr, {{0, 0, 0}, {1, 1, 1}}, 5, Frame{}, hit));
    c_tree_free(empty);
    c_tree_free(nullptr);

    // A ray that ends exactly on the face: the move's box only touches the
    // triangle's box, which still counts.
    TriangleTree* tree = build({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}});
    SweepHit touch;
    ASSERT_TRUE(tree_sweep(tree, {{0.25f, 0.25f, 1}, {0, 0, -1}}, 0, Frame{}, touch));
    EXPECT_EQ(touch.time, 1.0f);

    // A mesh scaled to 0 along an axis has no inverse frame: no contact.
    Frame flat;
    flat.basis.k = {0, 0, 0};
    SweepHit none;
    EXPECT_FALSE(tree_sweep(tree, {{0.25f, 0.25f, 1}, {0, 0, -2}}, 0.5f, flat, none));
    EXPECT_EQ(none.time, 1.0f);
    c_tree_free(tree);
}

TEST(GeometryTree, SweepAgreesWithBruteForce) {
    Rng rng(2024);
    int hits = 0, queries = 0;
    for (int mesh = 0; mesh < 24; ++mesh) {
        int count = mesh < 4 ? 1 + mesh * 5 : int(rng.uniform(1, 2000));
        std::vector<Tri> tris = random_mesh(rng, count, 6, rng.uniform(0.2f, 2));
        TriangleTree* tree = build(tris, 1);
        Frame frame{random_basis(rng), rng.point(5)};
        for (float radius : {0.f, 0.1f, 1.f, 5.f}) {
            for (int q = 0; q < 25; ++q) {
                Vec3 o = rng.point(25);
                Vec3 aim = rng.point(12);
                float reach = q % 3 == 0 ? rng.uniform(0.02f, 0.2f) : rng.uniform(0.5f, 2);
                Segment s{o, vec_scale(vec_sub(aim, o), reach)};
                SweepHit brute;
                int brute_index = -1;
                for (size_t n = 0; n < tris.size(); ++n) {
                    if (sweep_triangle(brute, s, radius, frame_apply(frame, tris[n].a),
                                       frame_apply(frame, tris[n].b), frame_apply(frame, tris[n].c)))
                        brute_index = int(n);
                }
                SweepHit walked;
                bool got = tree_sweep(tree, s, radius, frame, walked);
                ++queries;
                ASSERT_EQ(got, brute_index >= 0) << "mesh " << mesh << " radius " << radius << " query " << q;
                if (!got) continue;
                ++hits;
                ASSERT_EQ(walked.time, brute.time);
                EXPECT_EQ(walked.surface, 1);
                if (walked.triangle != brute_index) {
                    // Only a tie: the tree's triangle on its own gives the same time.
                    const Tri& t = tris[size_t(walked.triangle)];
                    SweepHit alone;
                    ASSERT_TRUE(sweep_triangle(alone, s, radius, frame_apply(frame, t.a),
                                               frame_apply(frame, t.b), frame_apply(frame, t.c)));
                    EXPECT_EQ(alone.time, brute.time);
                } else {
                    EXPECT_EQ(walked.normal.x, brute.normal.x);
                    EXPECT_EQ(walked.normal.y, brute.normal.y);
                    EXPECT_EQ(walked.normal.z, brute.normal.z);
                }
            }
        }
        c_tree_free(tree);
    }
    EXPECT_GT(hits, queries / 5);
}

TEST(GeometryTree, BrokenCoordinatesBuildAndNeverHit) {
    // Model data with NaN and infinite coordinates: the build still holds
    // every triangle once, and no such triangle is ever hit.
    Rng rng(5);
    std::vector<Tri> tris = random_mesh(rng, 300, 5, 1);
    for (size_t n = 0; n < tris.size(); n += 3) {
        float bad = n % 2 ? NAN : (n % 4 ? INFINITY : -INFINITY);
        (n % 9 == 0 ? tris[n].a.x : n % 9 == 3 ? tris[n].b.y : tris[n].c.z) = bad;
    }
    TriangleTree* tree = build(tris);
    std::vector<int32_t> ids;
    collect_ids_checking_boxes(*tree, root_of(*tree), ids);
    EXPECT_EQ(ids.size(), tris.size());
    EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.end()).size(), tris.size());
    for (int q = 0; q < 200; ++q) {
        Segment s{rng.point(10), rng.point(10)};
        SweepHit walked;
        if (tree_sweep(tree, s, 0.5f, Frame{}, walked)) {
            EXPECT_EQ(walked.triangle % 3 == 0, false) << walked.triangle;
        }
    }
    c_tree_free(tree);
}

TEST(GeometryTree, ContactsSlightlyBeforeTheStartAreKept) {
    // A mover that starts just inside the pushed-out plane is met before its
    // start; grazing the face, that contact lies far back along the line.
    const Tri big{{-100, -100, 0}, {300, -100, 0}, {-100, 300, 0}};
    std::vector<Tri> tris{big};
    for (int n = 0; n < 40; ++n) tris.push_back(speck({float(n), 50, 50}));
    TriangleTree* tree = build(tris);
    Frame frame{{{2, 0, 0}, {0, 0.5f, 0}, {0, 0, 1}}, {3, -1, 0}};
    const Segment cases[] = {{{1, 0, 0.4995f}, {0, 0, -1}}, {{1, 0, 0.4995f}, {1, 0, -0.0004f}}};
    for (const Segment& s : cases) {
        SweepHit alone, walked;
        ASSERT_TRUE(sweep_triangle(alone, s, 0.5f, frame_apply(frame, big.a), frame_apply(frame, big.b),
                                   frame_apply(frame, big.c)));
        EXPECT_LT(alone.time, 0);
        ASSERT_TRUE(tree_sweep(tree, s, 0.5f, frame, walked));
        EXPECT_EQ(walked.time, alone.time);
        EXPECT_EQ(walked.triangle, 0);
    }
    c_tree_free(tree);
}

// A closed, outward-facing ball of `rings` x `segments` corners (and two
// poles), each corner at its own random distance from the centre, every
// quad split along a random diagonal. Corners are shared by index.
struct ClosedMesh {
    std::vector<Vec3> vertices;
    std::vector<int32_t> corners;  // three per triangle
};

ClosedMesh lumpy_ball(Rng& rng, int rings, int segments) {
    ClosedMesh m;
    auto add = [&](float polar, float azimuth) {
        float r = rng.uniform(0.75f, 1.25f);
        m.vertices.push_back({r * std::sin(polar) * std::cos(azimuth), r * std::cos(polar),
                              r * std::sin(polar) * std::sin(azimuth)});
    };
    add(0, 0);
    for (int i = 1; i < rings; ++i)
        for (int j = 0; j < segments; ++j)
            add(3.14159265f * float(i) / float(rings), 6.2831853f * float(j) / float(segments));
    add(3.14159265f, 0);
    const int32_t south = int32_t(m.vertices.size() - 1);
    auto at = [&](int ring, int j) { return int32_t(1 + (ring - 1) * segments + (j % segments)); };
    // Corners in the order that makes (c1 - c0) x (c2 - c0) point outwards.
    auto tri = [&](int32_t a, int32_t b, int32_t c) { m.corners.insert(m.corners.end(), {a, b, c}); };
    for (int j = 0; j < segments; ++j) {
        tri(0, at(1, j + 1), at(1, j));
        tri(south, at(rings - 1, j), at(rings - 1, j + 1));
        for (int i = 1; i + 1 < rings; ++i) {
            int32_t a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            if (rng.uniform(0, 1) < 0.5f) {
                tri(a, b, c);
                tri(a, c, d);
            } else {
                tri(a, b, d);
                tri(b, c, d);
            }
        }
    }
    return m;
}

// Rays aimed exactly at a point of an edge that two triangles share, or at a
// corner that several share, from a side every one of those triangles faces,
// hit the mesh: no ray slips between neighbouring triangles, wherever the
// mesh is turned, scaled and placed.
TEST(GeometryTree, RaysAtSharedEdgesAndCornersAlwaysHit) {
    Rng rng(1515);
    int rays = 0, misses = 0;
    for (int mesh = 0; mesh < 24; ++mesh) {
        ClosedMesh m = lumpy_ball(rng, 6 + mesh % 5, 8 + mesh % 7);
        MeshList* list = c_mesh_list_new();
        c_mesh_list_append(list, int32_t(m.corners.size() / 3), int32_t(m.vertices.size()), m.corners.data(),
                           &m.vertices[0].x, 1);
        TriangleTree* tree = c_tree_build(list);
        c_mesh_list_free(list);
        Frame frame{random_basis(rng), rng.point(mesh < 12 ? 5 : 500)};
        std::vector<Vec3> placed;
        for (const Vec3& v : m.vertices) placed.push_back(frame_apply(frame, v));
        auto corner = [&](size_t t, int k) { return placed[size_t(m.corners[t * 3 + size_t(k)])]; };
        std::vector<Vec3> normals;
        for (size_t t = 0; t < m.corners.size() / 3; ++t)
            normals.push_back(vec_normalise(vec_cross(vec_sub(corner(t, 1), corner(t, 0)),
                                                      vec_sub(corner(t, 2), corner(t, 0)))));

        // Every triangle around the point faces the ray: shoot from outside
        // along a direction near the reverse of their mean normal.
        auto shoot = [&](Vec3 target, const std::vector<size_t>& around) {
            Vec3 mean{0, 0, 0};
            for (size_t t : around) mean = vec_add(mean, normals[t]);
            for (int attempt = 0; attempt < 8; ++attempt) {
                Vec3 d = vec_add(vec_normalise(vec_neg(mean)), vec_scale(rng.point(1), attempt < 4 ? 0.5f : 0.1f));
                bool faced = true;
                for (size_t t : around) faced = faced && vec_dot(normals[t], vec_normalise(d)) < -0.05;
                if (!faced) continue;
                Vec3 origin = vec_add_scaled(target, vec_normalise(d), -rng.uniform(0.5f, 30));
                Segment s{origin, vec_scale(vec_sub(target, origin), 2)};
                SweepHit hit;
                ++rays;
                if (!tree_sweep(tree, s, 0, frame, hit) || hit.time > 0.5f + 1e-4f) ++misses;
                return;
            }
        };
        std::map<std::pair<int32_t, int32_t>, std::vector<size_t>> edges;
        std::vector<std::vector<size_t>> fans(m.vertices.size());
        for (size_t t = 0; t < m.corners.size() / 3; ++t) {
            for (int k = 0; k < 3; ++k) {
                int32_t a = m.corners[t * 3 + size_t(k)], b = m.corners[t * 3 + size_t((k + 1) % 3)];
                edges[{std::min(a, b), std::max(a, b)}].push_back(t);
                fans[size_t(a)].push_back(t);
            }
        }
        for (const auto& [ends, pair] : edges) {
            ASSERT_EQ(pair.size(), 2u);  // closed
            Vec3 a = placed[size_t(ends.first)], b = placed[size_t(ends.second)];
            for (float along : {0.5f, rng.uniform(0.01f, 0.99f), rng.uniform(0.01f, 0.99f)})
                shoot(vec_add_scaled(a, vec_sub(b, a), along), pair);
        }
        for (size_t v = 0; v < placed.size(); ++v) shoot(placed[v], fans[v]);
        c_tree_free(tree);
    }
    EXPECT_GT(rays, 15000);
    EXPECT_EQ(misses, 0) << "of " << rays << " rays";
}

// A move's later sweeps reuse the triangles gathered for the whole move; each
// must give exactly what a fresh walk gives, inside the gathered box, beyond
// it (where a new gathering is made), across meshes and after a tree is
// freed and another built, perhaps at the same address.
TEST(GeometryTree, GatheredSweepsGiveTheWalksResults) {
    Rng rng(99);
    auto same = [](bool got_a, const SweepHit& a, bool got_b, const SweepHit& b) {
        return got_a == got_b && a.time == b.time && a.normal.x == b.normal.x && a.normal.y == b.normal.y &&
               a.normal.z == b.normal.z && a.surface == b.surface && a.triangle == b.triangle;
    };
    // One sweep walked afresh and gathered for a move of `length`; whether
    // the walk hit goes to `hit`.
    auto gathered_is_walked = [&](TriangleTree* tree, const Segment& s, float radius, const Frame& frame,
                                  float length, bool& hit) {
        SweepHit walked, gathered;
        hit = tree_sweep(tree, s, radius, frame, walked);
        return same(hit, walked, tree_sweep(tree, s, radius, frame, gathered, length), gathered);
    };
    int compared = 0, hits = 0;
    for (int round = 0; round < 6; ++round) {
        std::vector<TriangleTree*> trees;
        std::vector<Frame> frames;
        for (int m = 0; m < 6; ++m) {  // more meshes than gatherings are kept
            trees.push_back(build(random_mesh(rng, int(rng.uniform(20, 1500)), 6, rng.uniform(0.3f, 2)), m + 1));
            frames.push_back({random_basis(rng), rng.point(3)});
        }
        for (int move = 0; move < 200; ++move) {
            const size_t m = size_t(rng.uniform(0, 5.99f));
            const Vec3 start = rng.point(8);
            // Moves no longer than their radius gather; the others walk.
            const float length = rng.uniform(0.1f, 2);
            const float radius = move % 4 == 0 ? 0.f : rng.uniform(0.05f, 2.5f);
            // Passes that start and end within the move's length of its start,
            // then one that leaves it.
            for (int pass = 0; pass < 5; ++pass) {
                const float room = pass < 4 ? length : 4 * length;
                const Vec3 from = vec_add(start, vec_scale(rng.point(1), room * 0.5f));
                const Vec3 to = vec_add(start, vec_scale(rng.point(1), room * 0.5f));
                bool hit;
                ASSERT_TRUE(gathered_is_walked(trees[m], {from, vec_sub(to, from)}, radius, frames[m], length, hit))
                    << "round " << round << " move " << move << " pass " << pass;
                ++compared;
                hits += hit;
            }
        }
        for (TriangleTree* tree : trees) c_tree_free(tree);
    }
    EXPECT_GT(hits, compared / 10);

    // One mesh under more frames than placings are kept, taken in turn: a
    // triangle kept placed under one frame is never tested under another.
    {
        TriangleTree* tree = build(random_mesh(rng, 400, 6, 1), 1);
        std::vector<Frame> frames;
        for (int f = 0; f < 6; ++f) frames.push_back({random_basis(rng), rng.point(1)});
        int frame_hits = 0;
        for (int move = 0; move < 300; ++move) {
            const Frame& frame = frames[size_t(move) % frames.size()];
            const Vec3 from = rng.point(6), to = vec_add(from, rng.point(1));
            bool hit;
            ASSERT_TRUE(gathered_is_walked(tree, {from, vec_sub(to, from)}, 1.5f, frame, 1.5f, hit))
                << "move " << move;
            frame_hits += hit;
        }
        EXPECT_GT(frame_hits, 30);
        c_tree_free(tree);
    }

    // A dense mesh whose moves place more triangles than a placing keeps:
    // it starts afresh on the way, and every result stays the walk's.
    {
        TriangleTree* tree = build(random_mesh(rng, 30000, 6, 0.3f), 1);
        const Frame frame{random_basis(rng), rng.point(1)};
        int dense_hits = 0;
        for (int move = 0; move < 200; ++move) {
            const Vec3 from = rng.point(6), to = vec_add(from, rng.point(1));
            bool hit;
            ASSERT_TRUE(gathered_is_walked(tree, {from, vec_sub(to, from)}, 1.5f, frame, 1.5f, hit))
                << "move " << move;
            dense_hits += hit;
        }
        EXPECT_GT(dense_hits, 100);
        c_tree_free(tree);
    }

    // A tree built where a freed one was gathered from and placed under the
    // same frame (the allocator tends to hand back the same address) never
    // sees the old one's triangles.
    const Segment down{{0.25f, 0.25f, 3}, {0, 0, -4}};
    for (int n = 0; n < 4; ++n) {
        // Above the new tree's triangles: kept from the old tree, it would be
        // met first.
        TriangleTree* old_tree = build({{{0, 0, 2.5f}, {1, 0, 2.5f}, {0, 1, 2.5f}}});
        SweepHit first;
        ASSERT_TRUE(tree_sweep(old_tree, down, 0.5f, Frame{}, first, 0.5f));
        c_tree_free(old_tree);
        TriangleTree* new_tree = build({{{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, {{0, 0, 2}, {1, 0, 2}, {0, 1, 2}}});
        SweepHit walked, gathered;
        const bool got_walked = tree_sweep(new_tree, down, 0.5f, Frame{}, walked);
        EXPECT_TRUE(same(got_walked, walked, tree_sweep(new_tree, down, 0.5f, Frame{}, gathered, 0.5f), gathered));
        EXPECT_EQ(gathered.triangle, 1);
        c_tree_free(new_tree);
    }
}

}  // namespace
