// Swept-sphere tests: the worked contacts, and laws checked against an
// independent closest-point oracle on seeded random shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "collision/geometry/geometry.h"
#include "collision/geometry/temporaries.h"
#include "tests/unit/geometry_oracle.h"

namespace {

using oracle::D3;

// Lets the tests write a sweep as start plus displacement, not start plus end: a time t then means
// the point o + d * t.
Segment seg(Vec3 o, Vec3 d) { return {o, d}; }

// Counter-clockwise seen from +z, so (c1 - c0) x (c2 - c0) points along +z. That is the side from
// which the face can be hit.
const Vec3 kC0{0, 0, 0}, kC1{1, 0, 0}, kC2{0, 1, 0};
const Bounds kUnitBox{{-1, -1, -1}, {1, 1, 1}};

enum class Shape { Sphere, Triangle, Box };

struct Example {
    const char* name;
    Shape shape;
    Vec3 origin, displacement;
    float radius;
    // On a miss, time stays 1 and normal stays zero, which is what a fresh SweepHit holds.
    bool hit;
    float time;
    Vec3 normal;
};

// Sweeps against one fixed shape of each kind: the unit ball at the origin, the triangle kC0 kC1
// kC2 or kUnitBox. The caller's hit goes straight through, so its time on entry still limits what
// is accepted.
bool run(Shape shape, SweepHit& hit, const Segment& s, float radius) {
    switch (shape) {
        case Shape::Sphere: return sweep_sphere(hit, s, radius, {0, 0, 0}, 1);
        case Shape::Triangle: return sweep_triangle(hit, s, radius, kC0, kC1, kC2);
        case Shape::Box: return sweep_box(hit, s, radius, kUnitBox);
    }
    return false;
}

TEST(GeometrySweep, WorkedContacts) {
    // The path runs at x = y = -0.3, so a sphere of radius 0.5 touches corner c0 where z * z =
    // 0.25 - 0.18 = 0.07. With z = 1 - 2t this gives t of about 0.368.
    const float corner_t = float((1 - std::sqrt(0.07)) / 2);
    // Times are fractions of the displacement. Head-on, the radii sum to 2, so contact is at x =
    // -2, 3 of 10 units along: 0.3. For edge 0, an offset of 0.3 under radius 0.5 leaves a height
    // of 0.4, so t = (1 - 0.4) / 2 = 0.3 and the normal is (0, -0.3, 0.4) / 0.5.
    const Example examples[] = {
        {"sphere head-on", Shape::Sphere, {-5, 0, 0}, {10, 0, 0}, 1, true, 0.3f, {-1, 0, 0}},
        {"sphere touching at start", Shape::Sphere, {-2, 0, 0}, {10, 0, 0}, 1, true, 0, {-1, 0, 0}},
        {"sphere half a unit inside", Shape::Sphere, {-1.5f, 0, 0}, {10, 0, 0}, 1, false, 1, {}},
        {"sphere no displacement", Shape::Sphere, {-1.5f, 0, 0}, {0, 0, 0}, 1, false, 1, {}},
        {"triangle face", Shape::Triangle, {0.25f, 0.25f, 2}, {0, 0, -2}, 0.5f, true, 0.75f, {0, 0, 1}},
        {"triangle from behind", Shape::Triangle, {0.25f, 0.25f, -2}, {0, 0, 2}, 0.5f, false, 1, {}},
        {"triangle edge 0 cylinder", Shape::Triangle, {0.5f, -0.3f, 1}, {0, 0, -2}, 0.5f, true, 0.3f, {0, -0.6f, 0.8f}},
        {"triangle corner c0 sphere", Shape::Triangle, {-0.3f, -0.3f, 1}, {0, 0, -2}, 0.5f, true, corner_t,
         {-0.3f / 0.5f, -0.3f / 0.5f, float(std::sqrt(0.07) / 0.5)}},
        {"triangle start 0.0005 behind pushed plane", Shape::Triangle, {0.25f, 0.25f, 0.4995f}, {0, 0, -1}, 0.5f,
         true, -0.0005f, {0, 0, 1}},
        {"triangle start 0.002 behind pushed plane", Shape::Triangle, {0.25f, 0.25f, 0.498f}, {0, 0, -1}, 0.5f,
         false, 1, {}},
        {"triangle parallel over an edge", Shape::Triangle, {0.5f, -2, 0.2f}, {0, 4, 0}, 0.5f, false, 1, {}},
        {"triangle no displacement", Shape::Triangle, {0.25f, 0.25f, 0.2f}, {0, 0, 0}, 0.5f, false, 1, {}},
        {"ray just outside edge 0", Shape::Triangle, {0.5f, -0.0001f, 1}, {0, 0, -2}, 0, false, 1, {}},
        {"ray exactly on edge 0", Shape::Triangle, {0.5f, 0, 1}, {0, 0, -2}, 0, true, 0.5f, {0, 0, 1}},
        {"box face 0", Shape::Box, {0, 0, -3}, {0, 0, 4}, 0.5f, true, 0.375f, {0, 0, -1}},
        {"box no displacement", Shape::Box, {0, 0, -1.2f}, {0, 0, 0}, 0.5f, false, 1, {}},
    };
    for (const Example& ex : examples) {
        SCOPED_TRACE(ex.name);
        // Must be fresh for each example, since a time left by an earlier contact would make later
        // ones be refused.
        SweepHit hit;
        bool got = run(ex.shape, hit, seg(ex.origin, ex.displacement), ex.radius);
        ASSERT_EQ(got, ex.hit);
        EXPECT_NEAR(hit.time, ex.time, 2e-6);
        EXPECT_NEAR(hit.normal.x, ex.normal.x, 1e-4);
        EXPECT_NEAR(hit.normal.y, ex.normal.y, 1e-4);
        EXPECT_NEAR(hit.normal.z, ex.normal.z, 1e-4);
        // A sweep of a single shape knows no mesh numbers, so both stay 0 on hits and misses
        // alike.
        EXPECT_EQ(hit.surface, 0);
        EXPECT_EQ(hit.triangle, 0);
    }
}

TEST(GeometrySweep, HitTimeLimitsAcceptance) {
    Segment s = seg({-5, 0, 0}, {10, 0, 0});
    SweepHit earlier;
    // The sphere is met at 0.3, later than this 0.2, so the sweep must refuse it and leave the
    // stored time and normal alone.
    earlier.time = 0.2f;
    earlier.normal = {0, 1, 0};
    EXPECT_FALSE(sweep_sphere(earlier, s, 1, {0, 0, 0}, 1));
    EXPECT_EQ(earlier.time, 0.2f);
    EXPECT_EQ(earlier.normal.y, 1);

    SweepHit same;
    ASSERT_TRUE(sweep_sphere(same, s, 1, {0, 0, 0}, 1));
    // Spoils the normal so that the second sweep has to write it again for the checks below to
    // pass.
    same.normal = {0, 1, 0};
    EXPECT_TRUE(sweep_sphere(same, s, 1, {0, 0, 0}, 1));  // the same time is accepted again
    EXPECT_EQ(same.normal.x, -1);
    EXPECT_EQ(same.normal.y, 0);
}

TEST(GeometrySweep, BoxFaceReachedLateEndsTest) {
    // Face 0 (z = min) is approached but reached only at t = 2: the box lies
    // beyond the segment, so face 3 and the rest are never looked at.
    SweepHit hit;
    EXPECT_FALSE(sweep_box(hit, seg({-1.6f, 0, -5.5f}, {1, 0, 2}), 0.5f, kUnitBox));
    EXPECT_EQ(hit.time, 1);
    // Flat along y: the side faces have no area, the y faces still collide.
    Bounds flat{{-1, 0, -1}, {1, 0, 1}};
    SweepHit down;
    // The y = 0 face pushed out by 0.5 lies at y = 0.5, which is 1.5 of the 4 units down: 0.375.
    ASSERT_TRUE(sweep_box(down, seg({0.2f, 2, 0.3f}, {0, -4, 0}), 0.5f, flat));
    EXPECT_NEAR(down.time, 0.375f, 1e-6);
    EXPECT_EQ(down.normal.y, 1);
    SweepHit sideways;
    // Passes 1 above the flat box with radius 0.5, so it stays clear by 0.5.
    EXPECT_FALSE(sweep_box(sideways, seg({-3, 1, 0}, {6, 0, 0}), 0.5f, flat));
}

TEST(GeometrySweep, DegenerateShapesGiveNoContact) {
    Segment s = seg({0.2f, 0.2f, 2}, {0, 0, -4});
    SweepHit hit;
    // The corners lie on the line x = y, which the path crosses at (0.2, 0.2, 0). Distance alone
    // would give a contact, but with no area there is no face normal.
    EXPECT_FALSE(sweep_triangle(hit, s, 0.5f, {0, 0, 0}, {1, 1, 0}, {2, 2, 0}));  // no area
    EXPECT_FALSE(sweep_edge({0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, s, 0.5f, hit));
    EXPECT_FALSE(sweep_sphere(hit, s, 0, {0.2f, 0.2f, 0}, 0));  // radii sum 0, passes through
    EXPECT_EQ(hit.time, 1);
}

// ---- laws against the oracle ----------------------------------------------

struct Law {
    // The fixed seed gives each test that makes a Law the same sequence on every run, so a failure
    // can be repeated. Adding or reordering draws changes the shapes that follow.
    std::mt19937 rng{12345};
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    Vec3 point(float extent) { return {uniform(-extent, extent), uniform(-extent, extent), uniform(-extent, extent)}; }
    // A displacement from o towards a point near the origin, falling short of
    // it or overshooting it.
    Vec3 move_from(Vec3 o) {
        Vec3 aim = point(3);
        // At 0.5 the move stops halfway to the aim; at 2 it passes the aim at t = 0.5 and goes as
        // far again beyond.
        float reach = uniform(0.3f, 2);
        return {(aim.x - o.x) * reach, (aim.y - o.y) * reach, (aim.z - o.z) * reach};
    }
};

// The first contact the test reports is where the path first comes within r
// of the shape, and no contact means it never does.
void check_first_contact(const char* what, bool got, const SweepHit& hit, const Segment& s, float r,
                         const std::function<double(D3)>& dist, int& hits) {
    // The shape must be convex, because convex_min searches this distance by thirds and could
    // settle in the wrong dip otherwise.
    auto along = [&](double t) { return dist(oracle::path_point(s, t)); };
    const double tol = 2e-3;
    if (got) {
        ++hits;
        // The callers skip starts within r + 0.01 of the shape, so the slightly negative times
        // allowed in WorkedContacts cannot be right here. A failed ASSERT leaves only this helper,
        // so callers test HasFailure themselves.
        ASSERT_GE(hit.time, 0) << what;
        ASSERT_LE(hit.time, 1) << what;
        EXPECT_NEAR(along(hit.time), r, tol) << what << " at t " << hit.time;
        // Being at distance r is not enough, as the path is also at r on its way out. The minimum
        // up to the hit shows that nothing was touched earlier.
        EXPECT_GE(oracle::convex_min(along, 0, hit.time), r - tol) << what << " before t " << hit.time;
        EXPECT_LT(oracle::dot(oracle::d3(hit.normal), oracle::d3(s.displacement)), 0) << what;
        EXPECT_NEAR(oracle::length(oracle::d3(hit.normal)), 1, 1e-5) << what;
    } else {
        // Grazes no deeper than tol may be missed, since rounding can decide them either way.
        EXPECT_GE(oracle::convex_min(along, 0, 1), r - tol) << what << ": missed a contact";
    }
}

TEST(GeometrySweep, SphereFirstContactLaw) {
    Law law;
    int hits = 0;
    for (int i = 0; i < 3000; ++i) {
        Vec3 centre = law.point(3);
        // One round in four uses radius 0, which makes the sweep a plain ray.
        float big_r = law.uniform(0.1f, 2), r = i % 4 == 0 ? 0 : law.uniform(0, 1.5f);
        Vec3 o = law.point(8);
        D3 c = oracle::d3(centre);
        // Zero anywhere inside the ball, which keeps the distance convex.
        auto dist = [&](D3 p) { return std::max(0.0, oracle::length(p - c) - big_r); };
        if (dist(oracle::d3(o)) <= r + 0.01) continue;
        Vec3 d = law.move_from(o);
        Segment s = seg(o, d);
        SweepHit hit;
        bool got = sweep_sphere(hit, s, r, centre, big_r);
        check_first_contact("sphere", got, hit, s, r, dist, hits);
        if (HasFailure()) return;
    }
    // Keeps the law from passing on misses alone.
    EXPECT_GT(hits, 300);
}

TEST(GeometrySweep, TriangleFirstContactLaw) {
    Law law;
    int hits = 0;
    for (int i = 0; i < 4000; ++i) {
        Vec3 a = law.point(3), b = law.point(3), c = law.point(3);
        float r = i % 4 == 0 ? 0 : law.uniform(0, 1.5f);
        D3 da = oracle::d3(a), db = oracle::d3(b), dc = oracle::d3(c);
        D3 n = oracle::cross(db - da, dc - da);
        // The length of n is twice the area, so triangles under 0.025 are skipped as too thin for
        // the tolerances.
        if (oracle::length(n) < 0.05) continue;
        Vec3 o = law.point(8);
        // Faces are one-sided: start in front of the plane, clear of the
        // triangle, and move towards the plane.
        if (oracle::dot(oracle::d3(o) - da, n) <= 0) continue;
        auto dist = [&](D3 p) { return oracle::triangle_distance(p, da, db, dc); };
        if (dist(oracle::d3(o)) <= r + 0.01) continue;
        Vec3 d = law.move_from(o);
        // n points to the front, so only moves with a negative product approach the face.
        if (oracle::dot(oracle::d3(d), n) >= 0) continue;
        Segment s = seg(o, d);
        SweepHit hit;
        bool got = sweep_triangle(hit, s, r, a, b, c);
        check_first_contact("triangle", got, hit, s, r, dist, hits);
        if (HasFailure()) return;
    }
    EXPECT_GT(hits, 300);
}

TEST(GeometrySweep, BoxFirstContactLaw) {
    Law law;
    int hits = 0;
    for (int i = 0; i < 4000; ++i) {
        Vec3 p = law.point(3), q = law.point(3);
        // Two random points become opposite corners, sorted per axis so that min never exceeds
        // max.
        Bounds box{{std::fmin(p.x, q.x), std::fmin(p.y, q.y), std::fmin(p.z, q.z)},
                   {std::fmax(p.x, q.x), std::fmax(p.y, q.y), std::fmax(p.z, q.z)}};
        float r = i % 4 == 0 ? 0 : law.uniform(0, 1.5f);
        Vec3 o = law.point(8);
        auto dist = [&](D3 x) { return oracle::box_distance(x, box); };
        if (dist(oracle::d3(o)) <= r + 0.01) continue;
        Vec3 d = law.move_from(o);
        Segment s = seg(o, d);
        SweepHit hit;
        bool got = sweep_box(hit, s, r, box);
        check_first_contact("box", got, hit, s, r, dist, hits);
        if (HasFailure()) return;
    }
    EXPECT_GT(hits, 300);
}

// Rays aimed exactly at a point of a box's edge, or at a corner, from a side
// every face there faces, hit the box: none slips between two faces.
TEST(GeometrySweep, RaysAtBoxEdgesAndCornersAlwaysHit) {
    Law law;
    int misses = 0;
    const int rays = 20000;
    for (int n = 0; n < rays; ++n) {
        // Odd rounds put the box up to 500 from the origin on each axis, where neighbouring floats
        // can be about 0.00003 apart and rounding at the edges is much coarser.
        Vec3 centre = law.point(n % 2 ? 500 : 5), half{law.uniform(0.1f, 5), law.uniform(0.1f, 5), law.uniform(0.1f, 5)};
        Bounds box{vec_sub(centre, half), vec_add(centre, half)};
        // Each axis at min or max (a corner), then one of them freed along
        // the edge for four rays in five.
        float target[3], out[3];
        const float lo[3] = {box.min.x, box.min.y, box.min.z}, hi[3] = {box.max.x, box.max.y, box.max.z};
        for (int a = 0; a < 3; ++a) {
            bool up = law.uniform(0, 1) < 0.5f;
            target[a] = up ? hi[a] : lo[a];
            // Points outwards on each axis, so the three faces that meet at the corner all face
            // the ray.
            out[a] = (up ? 1 : -1) * law.uniform(0.5f, 1.5f);
        }
        if (n % 5) {
            int along = n % 3;
            target[along] = lo[along] + (hi[along] - lo[along]) * law.uniform(0.01f, 0.99f);
            // With no part along the edge, the ray comes in square to it and faces both adjoining
            // faces.
            out[along] = 0;
        }
        Vec3 aim{target[0], target[1], target[2]};
        Vec3 o = vec_add_scaled(aim, vec_normalise({out[0], out[1], out[2]}), law.uniform(0.5f, 30));
        SweepHit hit;
        // Doubling the move puts the aimed point at t = 0.5. A later hit counts as a miss too,
        // because the ray has then slipped past the edge and struck something behind it.
        if (!sweep_box(hit, seg(o, vec_scale(vec_sub(aim, o), 2)), 0, box) || hit.time > 0.5f + 1e-4f) ++misses;
    }
    EXPECT_EQ(misses, 0) << "of " << rays << " rays";
}

}  // namespace
