// Picks against a real model (Irrlicht's ninja.b3d, twice, the second copy
// beside the first in a surface of its own): the tree the holder builds must
// give, ray for ray, the contact found by testing every triangle of the
// placed mesh one by one.
#include <algorithm>
#include <cmath>
#include <vector>

#include "collision/geometry/geometry.h"
#include "collision_scene.h"
#include "engine/norrix.h"
#include "tests/sample_media.h"

namespace {

using CollisionModel = CollisionWorld;

struct PlacedTriangle {
    int surface, index;
    Vec3 c[3];
};

// Every triangle in world coordinates, read through the surface queries (user
// corner order) and the entity's own point transform.
std::vector<PlacedTriangle> WorldTriangles(TMesh* m) {
    std::vector<PlacedTriangle> out;
    for (int s = 1; s <= CountSurfaces(m); ++s) {
        TSurface* surf = GetSurface(m, s);
        for (int t = 0; t < CountTriangles(surf); ++t) {
            PlacedTriangle p{s, t, {}};
            for (int k = 0; k < 3; ++k) {
                const int v = TriangleVertex(surf, t, k);
                TFormPoint(VertexX(surf, v), VertexY(surf, v), VertexZ(surf, v), m, nullptr);
                p.c[k] = {TFormedX(), TFormedY(), TFormedZ()};
            }
            out.push_back(p);
        }
    }
    return out;
}

float SweepOne(const PlacedTriangle& p, const Segment& seg, float radius) {
    SweepHit hit;
    sweep_triangle(hit, seg, radius, p.c[0], p.c[1], p.c[2]);
    return hit.time;
}

TEST_F(CollisionModel, TreePicksMatchEveryTriangleTestedAlone) {
    SampleMedia media({"ninja.b3d"});
    if (!media.ok()) GTEST_SKIP() << "Irrlicht's sample media are not installed";
    TMesh* m = LoadMesh(media.Path("ninja.b3d"));
    TMesh* beside = LoadMesh(media.Path("ninja.b3d"));
    ASSERT_NE(m, nullptr);
    ASSERT_NE(beside, nullptr);
    Ref<TBrush> red(CreateBrush(255, 0, 0));
    PaintMesh(beside, red);
    PositionMesh(beside, MeshWidth(m), 0, 0);
    AddMesh(beside, m);
    FreeEntity(beside);
    ASSERT_GT(CountSurfaces(m), 1);
    TurnEntity(m, 0, 30, 0, 0);
    ScaleEntity(m, 0.5f, 0.5f, 0.5f, 0);
    PositionEntity(m, 1, -2, 20, 0);
    EntityPickMode(m, 2, 0);
    const std::vector<PlacedTriangle> tris = WorldTriangles(m);

    // Rays (and fat rays) along +z across the model's placed bounds.
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (const PlacedTriangle& p : tris) {
        for (const Vec3& c : p.c) {
            const float v[3] = {c.x, c.y, c.z};
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::fmin(lo[a], v[a]);
                hi[a] = std::fmax(hi[a], v[a]);
            }
        }
    }
    int hits = 0, rays = 0;
    std::vector<int> surfaces_hit;
    for (float radius : {0.0f, 0.3f}) {
        for (int i = 0; i <= 12; ++i) {
            for (int j = 0; j <= 12; ++j) {
                const float x = lo[0] + (hi[0] - lo[0]) * float(i) / 12;
                const float y = lo[1] + (hi[1] - lo[1]) * float(j) / 12;
                const Segment seg{{x, y, lo[2] - 5}, {0, 0, hi[2] - lo[2] + 10}};
                float best = 1.0f;
                for (const PlacedTriangle& p : tris)
                    best = std::fmin(best, SweepOne(p, seg, radius));

                TEntity* picked = LinePick(x, y, lo[2] - 5, 0, 0, hi[2] - lo[2] + 10, radius);
                ++rays;
                if (best >= 1.0f) {
                    EXPECT_EQ(picked, nullptr) << x << ", " << y << " r " << radius;
                    continue;
                }
                ++hits;
                ASSERT_EQ(picked, m) << x << ", " << y << " r " << radius;
                EXPECT_NEAR(PickedTime(), best, 1e-5) << x << ", " << y << " r " << radius;
                // The triangle reported gives that contact on its own.
                TSurface* surf = PickedSurface();
                int s = 0;
                for (int n = 1; n <= CountSurfaces(m); ++n)
                    if (GetSurface(m, n) == surf) s = n;
                ASSERT_NE(s, 0);
                surfaces_hit.push_back(s);
                for (const PlacedTriangle& p : tris) {
                    if (p.surface == s && p.index == PickedTriangle()) {
                        EXPECT_NEAR(SweepOne(p, seg, radius), best, 1e-5);
                    }
                }
            }
        }
    }
    // The grid crosses the model, and misses it too.
    EXPECT_GT(hits, rays / 8);
    EXPECT_LT(hits, rays);
    EXPECT_NE(std::find(surfaces_hit.begin(), surfaces_hit.end(), 2), surfaces_hit.end());
}

}  // namespace
