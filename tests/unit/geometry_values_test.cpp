// Geometry values: the last-contact record, copies, frame products and
// inverses, and the rings of temporaries.
#include <gtest/gtest.h>

#include <cmath>

#include "collision/geometry/geometry.h"
#include "collision/geometry/temporaries.h"

namespace {

// Defined first so it runs before any test of this program writes a result.
TEST(GeometryValues, GettersReadZeroBeforeAnyTest) {
    EXPECT_EQ(c_final_x(), 0);
    EXPECT_EQ(c_final_y(), 0);
    EXPECT_EQ(c_final_z(), 0);
    EXPECT_EQ(c_hit_x(), 0);
    EXPECT_EQ(c_hit_y(), 0);
    EXPECT_EQ(c_hit_z(), 0);
    EXPECT_EQ(c_hit_nx(), 0);
    EXPECT_EQ(c_hit_ny(), 0);
    EXPECT_EQ(c_hit_nz(), 0);
    EXPECT_EQ(c_hit_time(), 0);
    EXPECT_EQ(c_hit_surface(), 0);
    EXPECT_EQ(c_hit_triangle(), 0);
}

TEST(GeometryValues, NewHitStartsAtSegmentEnd) {
    SweepHit* hit = c_hit_new();
    // A fresh result carries time 1 and a zero normal, so until something is recorded it already
    // describes a sweep that touched nothing.
    EXPECT_EQ(hit->time, 1.0f);
    EXPECT_EQ(hit->normal.x, 0);
    EXPECT_EQ(hit->normal.y, 0);
    EXPECT_EQ(hit->normal.z, 0);
    EXPECT_EQ(hit->surface, 0);
    EXPECT_EQ(hit->triangle, 0);
    c_hit_free(hit);
}

TEST(GeometryValues, BasisAndFrameCopyTheirInputs) {
    Vec3* i = c_vec_new(2, 0, 0);
    Vec3* j = c_vec_new(0, 1, 0);
    Vec3* k = c_vec_new(0, 0, 1);
    Vec3* p = c_vec_new(4, 0, 0);
    Basis* b = c_basis_new(i, j, k);
    Frame* f = c_frame_new(b, p);
    // The inputs are overwritten after use: f must still hold the 2 and 4 it was built from. It
    // must also be independent of b, whose own i changes to j in the last of these calls.
    c_vec_set(i, 9, 9, 9);
    c_vec_set(p, 9, 9, 9);
    c_basis_set(b, j, j, j);
    EXPECT_EQ(f->basis.i.x, 2);
    EXPECT_EQ(f->position.x, 4);
    EXPECT_EQ(b->i.y, 1);
    EXPECT_EQ(c_vec_x(i), 9);

    // The inverse of scale 2 in x with position (4, 0, 0) takes (6, 0, 0) to (1, 0, 0).
    c_vec_set(i, 2, 0, 0);
    c_vec_set(p, 4, 0, 0);
    Basis* b2 = c_basis_new(i, j, k);
    c_frame_set(f, b2, p);
    // This pointer refers to a slot in the ring of temporaries, so it isn't freed below as the
    // objects from the c_..._new calls are.
    const Frame* inv = frame_inverse(*f);
    ASSERT_NE(inv, nullptr);
    Vec3 back = frame_apply(*inv, {6, 0, 0});
    EXPECT_FLOAT_EQ(back.x, 1);
    EXPECT_FLOAT_EQ(back.y, 0);
    EXPECT_FLOAT_EQ(back.z, 0);
    c_frame_free(f);
    c_basis_free(b);
    c_basis_free(b2);
    c_vec_free(i);
    c_vec_free(j);
    c_vec_free(k);
    c_vec_free(p);
}

TEST(GeometryValues, FrameProductAndInverseCompose) {
    Frame a{{{0, 1, 0}, {-1, 0, 0}, {0, 0, 2}}, {1, 2, 3}};
    Frame b{{{1, 0, 0}, {0, 3, 0}, {1, 0, 1}}, {-2, 0, 5}};
    Vec3 p{0.5f, -1.5f, 2};
    Vec3 expect = frame_apply(a, frame_apply(b, p));
    // frame_mul(a, b) applies b first and then a. These two frames don't commute, so swapped
    // operands would give a different point.
    Vec3 got = frame_apply(*frame_mul(a, b), p);
    EXPECT_FLOAT_EQ(got.x, expect.x);
    EXPECT_FLOAT_EQ(got.y, expect.y);
    EXPECT_FLOAT_EQ(got.z, expect.z);
    Vec3 round = frame_apply(*frame_inverse(a), frame_apply(a, p));
    EXPECT_NEAR(round.x, p.x, 1e-6);
    EXPECT_NEAR(round.y, p.y, 1e-6);
    EXPECT_NEAR(round.z, p.z, 1e-6);
}

TEST(GeometryValues, SingularFrameHasNoInverse) {
    // A zero axis, or below an axis that is twice another, flattens space and makes the
    // determinant 0. The answer is then null, so callers have to test the pointer before using it.
    Frame flat{{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}, {1, 2, 3}};
    EXPECT_EQ(frame_inverse(flat), nullptr);
    Frame dependent{{{1, 2, 3}, {2, 4, 6}, {0, 0, 1}}, {}};
    EXPECT_EQ(frame_inverse(dependent), nullptr);
}

TEST(GeometryValues, RingsReuseTheirSlotAfter64) {
    Frame id;
    Frame* first = frame_inverse(id);
    // With a ring of 64, the 63 calls here must avoid the first slot and the next call returns to
    // it. A result therefore has to be copied before 64 further calls.
    for (int n = 1; n < kTemporaryRing; ++n) EXPECT_NE(frame_inverse(id), first);
    EXPECT_EQ(frame_inverse(id), first);

    Basis* b = basis_take();
    for (int n = 1; n < kTemporaryRing; ++n) basis_take();
    EXPECT_EQ(basis_take(), b);
}

TEST(GeometryValues, EulerToQuaternion) {
    const float half_pi = float(M_PI / 2);
    struct Case {
        float pitch, yaw, roll;
        Quat q;
    };
    const float h = float(std::sqrt(0.5));
    // A quarter turn has a half angle of 45 degrees, hence h in both places. Pitch and roll turn
    // the negative way, yaw the positive.
    const Case cases[] = {
        {0, 0, 0, {1, 0, 0, 0}},
        {half_pi, 0, 0, {h, -h, 0, 0}},
        {0, half_pi, 0, {h, 0, h, 0}},
        {0, 0, half_pi, {h, 0, 0, -h}},
        // Qz(-roll) * Qx(-pitch) * Qy(yaw) for all three at a quarter turn.
        {half_pi, half_pi, half_pi, {0, 0, h, -h}},
    };
    for (const Case& c : cases) {
        // A quaternion and its negation are the same rotation, but components are compared one by
        // one, so the overall sign is fixed too.
        Quat q = euler_to_quat(c.pitch, c.yaw, c.roll);
        EXPECT_NEAR(q.w, c.q.w, 1e-6);
        EXPECT_NEAR(q.x, c.q.x, 1e-6);
        EXPECT_NEAR(q.y, c.q.y, 1e-6);
        EXPECT_NEAR(q.z, c.q.z, 1e-6);
    }
}

}  // namespace
