// Figures for the collision geometry library: triangle-tree build time and
// memory, sweeps per second for short moves and long picks, full moves per
// second, and the heap allocations a query makes (there should be none).
//
// Usage: geometry_bench [--quick]   (--quick stops the build table at 10^5)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "collision/geometry/geometry.h"

namespace {
// Times the collision library on a generated height field: first tree builds over growing sizes,
// then sweeps and sliding moves against one placed tree of about 100,000 triangles. The replaced
// global operator new adds to this counter, and each query loop subtracts the value read just
// before it, so only allocations made inside the loop are reported. Query lists are therefore
// filled before the counter is read. sweep_rates owns the tree and hands it, with its list of
// short moves, to full_moves.
size_t allocations = 0;
}

// A zero size becomes 1 because malloc(0) may return null, which would be taken here for exhausted
// memory. Memory the library takes straight from malloc is not counted.
void* operator new(size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A rolling height field of about `triangles` triangles, 1 unit per cell,
// facing up.
MeshList* terrain(int triangles, int& side) {
    // Each cell makes two triangles, so the side is the root of half the count, rounded down: 1000
    // gives 22 cells a side and 968 triangles.
    side = std::max(1, int(std::sqrt(triangles / 2.0)));
    std::vector<float> verts;
    std::vector<int32_t> tris;
    for (int z = 0; z <= side; ++z)
        for (int x = 0; x <= side; ++x)
            verts.insert(verts.end(), {float(x), std::sin(x * 0.3f) * std::cos(z * 0.2f) * 3, float(z)});
    // Must match the row order of the vertices above, side + 1 to a row: with side 22, (1, 2) is
    // vertex 47.
    auto at = [&](int x, int z) { return int32_t(z * (side + 1) + x); };
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
            // The corner order makes both triangles' edge cross products point along +y, which is
            // what faces the field up.
            tris.insert(tris.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1)});
            tris.insert(tris.end(), {at(x, z), at(x + 1, z + 1), at(x + 1, z)});
        }
    MeshList* list = c_mesh_list_new();
    c_mesh_list_append(list, int32_t(tris.size() / 3), int32_t(verts.size() / 3), tris.data(), verts.data(), 1);
    return list;
}

size_t tree_bytes(const TriangleTree& tree) {
    // Capacity rather than size, so that room reserved but unused counts as memory too.
    return sizeof(TriangleTree) + tree.vertices.capacity() * sizeof(Vec3) +
           tree.triangles.capacity() * sizeof(TriangleRecord) + tree.nodes.capacity() * sizeof(TreeNode) +
           tree.leaf_triangles.capacity() * sizeof(LeafTriangle) + tree.leaves.capacity() * sizeof(int32_t);
}

void build_table(bool quick) {
    std::printf("%-10s %12s %12s %14s\n", "triangles", "build_ms", "bytes/tri", "leaves");
    for (int n : {1000, 10000, 100000, 1000000}) {
        if (quick && n > 100000) break;
        int side;
        MeshList* list = terrain(n, side);
        auto start = Clock::now();
        TriangleTree* tree = c_tree_build(list);
        double ms = seconds_since(start) * 1000;
        // The tree's own count, since terrain rounds the requested number down.
        size_t count = tree->triangles.size();
        std::printf("%-10zu %12.2f %12.1f %14zu\n", count, ms, double(tree_bytes(*tree)) / double(count),
                    tree->leaves.size());
        c_tree_free(tree);
        c_mesh_list_free(list);
    }
}

// The radius serves the plain sweeps only; full_moves ignores it and takes its radii as an
// argument, so one list runs at both sizes.
struct Query {
    Segment seg;
    float radius;
};

// Full moves with sliding, in the order a collision update runs them.
void full_moves(const char* name, const std::vector<Query>& moves, Vec3 radii, const TriangleTree* tree,
                const Frame& frame) {
    size_t before = allocations;
    auto start = Clock::now();
    int placed = 0;
    // Must not exceed the number of moves passed in, which is indexed without a check; sweep_rates
    // makes exactly this many.
    const int count = 20000;
    for (int n = 0; n < count; ++n) {
        const Query& q = moves[size_t(n)];
        Vec3 src = q.seg.origin;
        // Four times the vertical step, so falls reach 6 units instead of 1.5 and more moves meet
        // the ground.
        Vec3 dest{src.x + q.seg.displacement.x, src.y + q.seg.displacement.y * 4, src.z + q.seg.displacement.z};
        MoveState* state = c_move_new(&dest, &src, &radii);
        // Each pass tests the path and lets the response adjust it, until nothing is hit or the
        // response asks for no further pass. The hit is freed before the break, so no exit leaks
        // it.
        for (;;) {
            SweepHit* hit = c_hit_new();
            bool any = c_move_test(state, hit, &frame, tree, kMethodPolygon);
            int32_t more = any ? c_move_respond(state, hit, 2) : 0;
            c_hit_free(hit);
            if (!more) break;
        }
        placed += c_move_finish(state);
        c_move_free(state);
    }
    double s = seconds_since(start);
    std::printf("%-22s %12.0f moves/s   placed %5.1f%%  allocations/move %.1f (state and hits)\n", name,
                count / s, 100.0 * placed / count, double(allocations - before) / count);
}

void sweep_rates() {
    int side;
    MeshList* list = terrain(100000, side);
    TriangleTree* tree = c_tree_build(list);
    c_mesh_list_free(list);
    Frame frame;  // a turned, scaled placement, as an entity would have
    frame.basis = {{0.8f, 0, -0.6f}, {0, 1.5f, 0}, {0.6f, 0, 0.8f}};
    frame.position = {-100, 0, 40};

    std::mt19937 rng(1);
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    // Local to world, with only the basis terms that are not zero: (10, 2, 10) becomes (-86, 3,
    // 42). A frame with a tilt or a height offset would need the left-out terms.
    auto world = [&](float x, float y, float z) {
        return Vec3{frame.basis.i.x * x + frame.basis.k.x * z + frame.position.x, frame.basis.j.y * y,
                    frame.basis.i.z * x + frame.basis.k.z * z + frame.position.z};
    };
    std::vector<Query> moves, picks;
    for (int n = 0; n < 20000; ++n) {
        Vec3 o = world(uni(0, float(side)), uni(2, 6), uni(0, float(side)));
        moves.push_back({{o, {uni(-0.5f, 0.5f), uni(-1.5f, 0.2f), uni(-0.5f, 0.5f)}}, 1.0f});
    }
    for (int n = 0; n < 2000; ++n) {
        // From local height 30 to -10 with both ends over the field, whose heights stay within 3
        // of zero, so each pick passes through the surface.
        Vec3 o = world(uni(0, float(side)), 30, uni(0, float(side)));
        Vec3 e = world(uni(0, float(side)), -10, uni(0, float(side)));
        picks.push_back({{o, {e.x - o.x, e.y - o.y, e.z - o.z}}, 0.0f});
    }
    for (auto [name, queries] : {std::pair{"short moves (r 1)", &moves}, std::pair{"long picks (r 0)", &picks}}) {
        int hits = 0;
        size_t before = allocations;
        auto start = Clock::now();
        for (const Query& q : *queries) {
            SweepHit hit;
            hits += tree_sweep(tree, q.seg, q.radius, frame, hit);
        }
        double s = seconds_since(start);
        std::printf("%-22s %12.0f sweeps/s  hits %5.1f%%  allocations %zu\n", name, double(queries->size()) / s,
                    100.0 * hits / double(queries->size()), allocations - before);
    }

    full_moves("full moves (r 1)", moves, {1, 1, 1}, tree, frame);
    full_moves("full moves (r 0)", moves, {0, 0, 0}, tree, frame);
    c_tree_free(tree);
}

}  // namespace

int main(int argc, char** argv) {
    // Recognised only as the first argument; the sweep rates run in full either way.
    bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    build_table(quick);
    sweep_rates();
    return 0;
}
