// Sweeps and whole moves against random meshes in random frames, pinned bit
// for bit to digests taken from a trusted version of the library: a faster
// tree walk must accept exactly the same contacts in the same order.
#include <gtest/gtest.h>

#include "collision/geometry/geometry.h"
#include "tests/unit/model_digest.h"
#include "tests/unit/random_geometry.h"

namespace {

void AddHit(ModelDigest& digest, bool got, const SweepHit& hit) {
    digest.Int(got);
    if (!got) return;
    for (float f : {hit.time, hit.normal.x, hit.normal.y, hit.normal.z}) digest.Float(f);
    digest.Int(hit.surface);
    digest.Int(hit.triangle);
}

TEST(GeometryDigest, TreeSweeps) {
    Rng rng(4242);
    ModelDigest digest;
    for (int mesh = 0; mesh < 20; ++mesh) {
        const int count = int(rng.uniform(50, 3000));
        const float size = rng.uniform(0.2f, 2);
        TriangleTree* tree = build(random_mesh(rng, count, 8, size), mesh + 1);
        const Frame frame{random_basis(rng), rng.point(4)};
        for (float radius : {0.f, 0.05f, 0.5f, 3.f}) {
            for (int q = 0; q < 250; ++q) {
                const Vec3 o = rng.point(20);
                const Vec3 aim = rng.point(10);
                const float reach = q % 2 ? rng.uniform(0.05f, 0.3f) : rng.uniform(0.8f, 2);
                const Segment s{o, vec_scale(vec_sub(aim, o), reach)};
                SweepHit hit;
                AddHit(digest, tree_sweep(tree, s, radius, frame, hit), hit);
            }
        }
        c_tree_free(tree);
    }
    EXPECT_EQ(digest.value(), 0xb40cb2998f4a28cdull);
}

// Ellipsoid and sphere movers sliding and stopping through the meshes, with
// every contact's record and the final place.
TEST(GeometryDigest, Moves) {
    Rng rng(777);
    ModelDigest digest;
    for (int mesh = 0; mesh < 20; ++mesh) {
        const int count = int(rng.uniform(50, 3000));
        const float size = rng.uniform(0.5f, 3);
        TriangleTree* tree = build(random_mesh(rng, count, 8, size), 1);
        const Frame frame{random_basis(rng), rng.point(3)};
        for (int m = 0; m < 500; ++m) {
            const Vec3 src = rng.point(14);
            const Vec3 dest = vec_add(src, rng.point(m % 3 ? 2.f : 9.f));
            const Vec3 radii = m % 2 ? Vec3{0.4f, 0.4f, 0.4f} : Vec3{0.3f, 0.6f, 0.3f};
            const int32_t response = 1 + m % 3;
            MoveState* state = c_move_new(&dest, &src, &radii);
            SweepHit hit;
            for (int pass = 0; pass < 12; ++pass) {
                hit = SweepHit{};
                const bool got = c_move_test(state, &hit, &frame, tree, kMethodPolygon) == 1;
                AddHit(digest, got, hit);
                if (!got) break;
                const int32_t more = c_move_respond(state, &hit, response);
                for (float f : {c_hit_x(), c_hit_y(), c_hit_z()}) digest.Float(f);
                if (more != 1) break;
            }
            digest.Int(c_move_finish(state));
            for (float f : {c_final_x(), c_final_y(), c_final_z()}) digest.Float(f);
            c_move_free(state);
        }
        c_tree_free(tree);
    }
    EXPECT_EQ(digest.value(), 0x0b6daeb75c348972ull);
}

}  // namespace
