// Moves and their responses: scaling of ellipsoids, stops and slides, giving
// up, and a mover kept inside a closed room through many random moves.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "collision/geometry/geometry.h"
#include "collision/geometry/temporaries.h"

namespace {

struct Target {
    Frame frame;
    int32_t method = kMethodPolygon;
    const TriangleTree* tree = nullptr;
    float radius = 1;
    Bounds box{{-1, -1, -1}, {1, 1, 1}};
};

struct Outcome {
    bool placed = false;  // c_move_finish returned 1
    Vec3 position;        // where the mover ends up
    int passes_with_hit = 0;
    Vec3 last_normal;
};

// What a collision update does with one mover.
Outcome move(Vec3 from, Vec3 to, Vec3 radii, const std::vector<Target>& targets, int32_t response) {
    MoveState* state = c_move_new(&to, &from, &radii);
    Outcome out;
    for (;;) {
        SweepHit* hit = c_hit_new();
        bool any = false;
        for (const Target& t : targets) {
            if (t.method != kMethodPolygon)
                c_move_set_target(state, t.radius, t.box.min.x, t.box.min.y, t.box.min.z, t.box.max.x,
                                  t.box.max.y, t.box.max.z);
            if (c_move_test(state, hit, &t.frame, t.tree, t.method)) any = true;
        }
        if (!any) {
            c_hit_free(hit);
            break;
        }
        ++out.passes_with_hit;
        out.last_normal = hit->normal;
        int32_t more = c_move_respond(state, hit, response);
        c_hit_free(hit);
        if (!more) break;
    }
    out.placed = c_move_finish(state) == 1;
    out.position = out.placed ? Vec3{c_final_x(), c_final_y(), c_final_z()} : to;
    c_move_free(state);
    return out;
}

TriangleTree* tree_of(const std::vector<Vec3>& corners) {
    std::vector<int32_t> ids;
    std::vector<float> verts;
    for (const Vec3& v : corners) {
        ids.push_back(int32_t(ids.size()));
        verts.insert(verts.end(), {v.x, v.y, v.z});
    }
    MeshList* list = c_mesh_list_new();
    c_mesh_list_append(list, int32_t(ids.size() / 3), int32_t(ids.size()), ids.data(), verts.data(), 1);
    TriangleTree* tree = c_tree_build(list);
    c_mesh_list_free(list);
    return tree;
}

// The twelve triangles of the box from lo to hi, facing out (or in).
std::vector<Vec3> box_triangles(Vec3 lo, Vec3 hi, bool inwards) {
    const int faces[6][4] = {{2, 3, 1, 0}, {3, 7, 5, 1}, {7, 6, 4, 5}, {6, 2, 0, 4}, {6, 7, 3, 2}, {0, 1, 5, 4}};
    Bounds b{lo, hi};
    std::vector<Vec3> out;
    for (const auto& f : faces) {
        Vec3 p[4];
        for (int c = 0; c < 4; ++c) p[c] = bounds_corner(b, f[c]);
        if (inwards) out.insert(out.end(), {p[0], p[2], p[1], p[0], p[3], p[2]});
        else out.insert(out.end(), {p[0], p[1], p[2], p[0], p[2], p[3]});
    }
    return out;
}

// A floor of two triangles at height y, facing up, 200 units wide.
std::vector<Vec3> floor_at(float y) {
    return {{-100, y, -100}, {-100, y, 100}, {100, y, 100}, {-100, y, -100}, {100, y, 100}, {100, y, -100}};
}

TEST(GeometryMove, ScalingOfEllipsoids) {
    struct Case {
        const char* name;
        Vec3 radii;
        float y_scale;
        float src_y, dest_y;  // scaled, for a move from y 4 to y 0
        float radius;
    };
    const Case cases[] = {
        {"equal radii", {1, 1, 1}, 1, 4, 0, 1},
        {"radii 1 2 1", {1, 2, 1}, 0.5f, 2, 0, 1},
        {"negative radii count by size", {-1, -2, -1}, 0.5f, 2, 0, 1},
        {"radius x 0: no scaling", {0, 2, 0}, 1, 4, 0, 0},
        {"radius y 0: no scaling", {2, 0, 2}, 1, 4, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 dest{0, 0, 0}, src{0, 4, 0};
        MoveState* s = c_move_new(&dest, &src, &c.radii);
        EXPECT_EQ(s->y_scale, c.y_scale);
        EXPECT_EQ(s->y_unscale, 1 / c.y_scale);
        EXPECT_EQ(s->src.y, c.src_y);
        EXPECT_EQ(s->dest.y, c.dest_y);
        EXPECT_EQ(s->radius, c.radius);
        EXPECT_EQ(s->scale_frame.basis.j.y, c.y_scale);
        EXPECT_EQ(s->remaining, c.src_y);
        EXPECT_TRUE(std::isfinite(s->y_unscale));
        c_move_free(s);
    }
}

TEST(GeometryMove, FallOntoEachTargetKindStopsAtTheRightHeight) {
    // Radii (1, 2, 1) falling from 6 to -2 onto the top of a unit box (y = 1):
    // the centre stops 2 above it, 0.001 back in scaled units (0.002 in y).
    TriangleTree* cube = tree_of(box_triangles({-1, -1, -1}, {1, 1, 1}, false));
    TriangleTree* ground = tree_of(floor_at(1));
    Frame turned;  // a quarter turn about y changes nothing for a centred fall
    turned.basis = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}};
    Frame sheared;  // skewed axes: the box takes the nearest rotation, here none
    sheared.basis = {{1, 0, 0}, {1, 1, 0}, {0, 0, 1}};
    Frame mirrored;  // a mirroring frame must still leave the faces facing out
    mirrored.basis.i = {-2, 0, 0};
    Frame stretched;  // a box keeps its own size whatever its entity's scale
    stretched.basis = {{3, 0, 0}, {0, 5, 0}, {0, 0, 3}};
    struct Case {
        const char* name;
        Target target;
        Vec3 radii;
        float stop_y;
    };
    const Case cases[] = {
        {"ellipsoid on box", {Frame{}, kMethodBox}, {1, 2, 1}, 3.002f},
        {"ellipsoid on turned box", {turned, kMethodBox}, {1, 2, 1}, 3.002f},
        {"ellipsoid on stretched box", {stretched, kMethodBox}, {1, 2, 1}, 3.002f},
        {"sphere on sheared box", {sheared, kMethodBox}, {1, 1, 1}, 2.001f},
        {"sphere on mirrored box", {mirrored, kMethodBox}, {1, 1, 1}, 2.001f},
        {"ellipsoid on mirrored box", {mirrored, kMethodBox}, {1, 2, 1}, 3.002f},
        {"ellipsoid on sheared box", {sheared, kMethodBox}, {1, 2, 1}, 3.002f},
        {"ellipsoid on cube mesh", {Frame{}, kMethodPolygon, cube}, {1, 2, 1}, 3.002f},
        {"ellipsoid on floor mesh", {Frame{}, kMethodPolygon, ground}, {1, 2, 1}, 3.002f},
        {"sphere on floor mesh", {Frame{}, kMethodPolygon, ground}, {0.5f, 0.5f, 0.5f}, 1.501f},
        // A target sphere keeps its radius in the scaled space: centre at
        // scaled 0.5 (world 1), touched at scaled 0.5 + 1 + 1.
        {"ellipsoid on sphere", {Frame{{}, {0, 1, 0}}, kMethodSphere, nullptr, 1}, {1, 2, 1}, 5.002f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome out = move({0, 6, 0}, {0, -2, 0}, c.radii, {c.target}, 1);
        ASSERT_TRUE(out.placed);
        EXPECT_NEAR(out.position.y, c.stop_y, 1e-4);
        EXPECT_NEAR(out.position.x, 0, 1e-6);
        EXPECT_NEAR(out.position.z, 0, 1e-6);
        EXPECT_NEAR(vec_length(out.last_normal), 1, 1e-6);
        EXPECT_NEAR(out.last_normal.y, 1, 1e-6);
    }
    c_tree_free(cube);
    c_tree_free(ground);
}

TEST(GeometryMove, EllipsoidBoxMatchesTheSameCubeAsAMesh) {
    // The box under a rotation, and a mesh of its twelve faces under the same
    // frame, are the same solid: every move meets them at the same time.
    std::mt19937 rng(99);
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    Bounds box{{-1, -0.5f, -2}, {1.5f, 1, 0.5f}};
    TriangleTree* mesh = tree_of(box_triangles(box.min, box.max, false));
    int hits = 0;
    for (int n = 0; n < 400; ++n) {
        float a = uni(-3, 3), b = uni(-3, 3);
        Basis ry{{std::cos(a), 0, -std::sin(a)}, {0, 1, 0}, {std::sin(a), 0, std::cos(a)}};
        Basis rx{{1, 0, 0}, {0, std::cos(b), std::sin(b)}, {0, -std::sin(b), std::cos(b)}};
        Frame frame{*basis_mul(ry, rx), {uni(-1, 1), uni(-1, 1), uni(-1, 1)}};
        Vec3 radii{uni(0.2f, 1), uni(0.2f, 2), 0};
        radii.z = radii.x;
        Vec3 from{uni(-8, 8), uni(-8, 8), uni(-8, 8)};
        Vec3 to{uni(-2, 2), uni(-2, 2), uni(-2, 2)};
        Vec3 dest = vec_add(to, vec_scale(vec_sub(to, from), uni(-0.5f, 1)));
        MoveState* s = c_move_new(&dest, &from, &radii);
        c_move_set_target(s, 1, box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z);
        SweepHit as_box, as_mesh;
        bool got_box = c_move_test(s, &as_box, &frame, nullptr, kMethodBox);
        bool got_mesh = c_move_test(s, &as_mesh, &frame, mesh, kMethodPolygon);
        Vec3 motion = s->seg.displacement;
        c_move_free(s);
        ASSERT_EQ(got_box, got_mesh) << n;
        if (!got_box) continue;
        ++hits;
        EXPECT_NEAR(as_box.time, as_mesh.time, 1e-5) << n;
        EXPECT_NEAR(vec_length(as_box.normal), 1, 1e-5);
        EXPECT_LT(vec_dot(as_box.normal, motion), 0);
    }
    EXPECT_GT(hits, 50);
    c_tree_free(mesh);
}

TEST(GeometryMove, StopsAndSlides) {
    const float h = float(std::sqrt(0.5));
    // A 45-degree slope through the origin facing up and towards +z.
    TriangleTree* slope = tree_of({{-50, 50, -50}, {-50, -50, 50}, {50, -50, 50}, {-50, 50, -50}, {50, -50, 50}, {50, 50, -50}});
    Target target{Frame{}, kMethodPolygon, slope};
    const float contact_y = float(std::sqrt(2.0));

    // Stop: on the line of the move, 0.001 back along the normal from contact.
    Outcome stop = move({0, 5, 0}, {0, -5, 0}, {1, 1, 1}, {target}, 1);
    ASSERT_TRUE(stop.placed);
    EXPECT_NEAR(stop.position.y, contact_y + 0.001f / h, 1e-5);
    EXPECT_EQ(stop.position.z, 0);

    // Slide: down the slope, clear of it, no longer than what the fall left.
    Outcome slide = move({0, 5, 0}, {0, -5, 0}, {1, 1, 1}, {target}, 2);
    ASSERT_TRUE(slide.placed);
    float clearance = (slide.position.y + slide.position.z) * h;
    EXPECT_NEAR(clearance, 1.001f, 1e-5);
    EXPECT_GT(slide.position.z, 1);
    Vec3 from_stop = vec_sub(slide.position, stop.position);
    EXPECT_LE(vec_length(from_stop), 10 - (5 - stop.position.y));

    // Horizontal limit: a vertical fall has no horizontal length to slide.
    Outcome held = move({0, 5, 0}, {0, -5, 0}, {1, 1, 1}, {target}, 3);
    ASSERT_TRUE(held.placed);
    EXPECT_NEAR(held.position.y, stop.position.y, 1e-6);
    EXPECT_EQ(held.position.z, 0);

    // No contact: the mover is not placed by the library.
    Outcome clear = move({0, 50, 0}, {0, 40, 0}, {1, 1, 1}, {target}, 2);
    EXPECT_FALSE(clear.placed);
    c_tree_free(slope);
}

TEST(GeometryMove, RespondGivesUpOrStops) {
    const Vec3 radii{1, 1, 1};
    auto hit_with = [](float t, Vec3 n) {
        SweepHit hit;
        hit.time = t;
        hit.normal = vec_normalise(n);
        return hit;
    };
    {
        SCOPED_TRACE("a slide turned against the first direction stops");
        Vec3 src{0, 0, 0}, dest{10, 0, 0};
        MoveState* s = c_move_new(&dest, &src, &radii);
        SweepHit first = hit_with(0.5f, {-0.6f, 0.8f, 0});
        ASSERT_EQ(c_move_respond(s, &first, 2), 1);
        SweepHit second = hit_with(0.5f, {-0.96f, -0.28f, 0});
        EXPECT_EQ(c_move_respond(s, &second, 2), 0);
        EXPECT_EQ(s->dest.x, s->src.x);
        EXPECT_EQ(s->dest.y, s->src.y);
        ASSERT_EQ(c_move_finish(s), 1);
        EXPECT_EQ(c_final_x(), s->src.x);
        c_move_free(s);
    }
    {
        SCOPED_TRACE("a second plane parallel to the first, destination behind");
        Vec3 src{0, 5, 0}, dest{5, -5, 0};
        MoveState* s = c_move_new(&dest, &src, &radii);
        SweepHit floor = hit_with(0.4f, {0, 1, 0});
        ASSERT_EQ(c_move_respond(s, &floor, 2), 1);
        SweepHit opposite = hit_with(0.5f, {-0.0001f, -1, 0});
        EXPECT_EQ(c_move_respond(s, &opposite, 2), 0);
        EXPECT_EQ(s->hit_count, 10);
        ASSERT_EQ(c_move_finish(s), 1);
        EXPECT_EQ(c_final_x(), 0);
        EXPECT_EQ(c_final_y(), 5);
        c_move_free(s);
    }
    for (int steps : {9, 10}) {
        SCOPED_TRACE(steps);
        Vec3 src{1, 2, 3}, dest{1, 2, 13};
        MoveState* s = c_move_new(&dest, &src, &radii);
        int32_t last = 1;
        for (int n = 0; n < steps; ++n) {
            SweepHit hit = hit_with(0.1f, {0, -0.1f, -1});
            last = c_move_respond(s, &hit, 0);
        }
        ASSERT_EQ(c_move_finish(s), 1);
        if (steps == 10) {
            EXPECT_EQ(last, 0);
            EXPECT_EQ(c_final_z(), 3);  // back at the start
        } else {
            EXPECT_GT(c_final_z(), 3);
        }
        c_move_free(s);
    }
}

TEST(GeometryMove, ContactPointAndUnknownMethods) {
    Vec3 src{-5, 0, 0}, dest{5, 0, 0}, radii{1, 1, 1};
    Frame at_origin;
    MoveState* s = c_move_new(&dest, &src, &radii);
    c_move_set_target(s, 1, -1, -1, -1, 1, 1, 1);
    for (int32_t method : {0, 4, -1}) {
        SweepHit hit;
        EXPECT_EQ(c_move_test(s, &hit, &at_origin, nullptr, method), 0);
        EXPECT_EQ(c_pick_test(s, &s->seg, 0, &hit, &at_origin, nullptr, method), 0);
    }
    SweepHit no_tree;
    EXPECT_EQ(c_move_test(s, &no_tree, &at_origin, nullptr, kMethodPolygon), 0);

    // A pick with its own radius writes the point.
    Segment ray{{-5, 0.5f, 0}, {10, 0, 0}};
    SweepHit picked;
    ASSERT_EQ(c_pick_test(s, &ray, 0.25f, &picked, &at_origin, nullptr, kMethodBox), 1);
    EXPECT_FLOAT_EQ(c_hit_time(), 0.375f);
    EXPECT_FLOAT_EQ(c_hit_x(), -1);
    EXPECT_FLOAT_EQ(c_hit_y(), 0.5f);
    EXPECT_FLOAT_EQ(c_hit_nx(), -1);

    // A move test writes the contact but not its point; the response does.
    SweepHit hit;
    ASSERT_EQ(c_move_test(s, &hit, &at_origin, nullptr, kMethodSphere), 1);
    EXPECT_FLOAT_EQ(c_hit_time(), 0.3f);
    EXPECT_FLOAT_EQ(c_hit_x(), -1);
    EXPECT_FLOAT_EQ(c_hit_y(), 0.5f);
    c_move_respond(s, &hit, 1);
    EXPECT_FLOAT_EQ(c_hit_x(), -1);
    EXPECT_FLOAT_EQ(c_hit_y(), 0);
    c_move_free(s);
}

// Distances from the walls of the room from -5 to 5 on every axis.
float wall_clearance(Vec3 p, Vec3 radii, float tolerance) {
    float ratio = radii.y / radii.x;  // a scaled-space gap is this much taller in y
    float gx = 5 - std::fabs(p.x) - radii.x + tolerance;
    float gz = 5 - std::fabs(p.z) - radii.x + tolerance;
    float gy = 5 - std::fabs(p.y) - radii.y + tolerance * ratio;
    return std::fmin(gx, std::fmin(gy, gz));
}

TEST(GeometryMove, ClosedRoomHoldsItsMover) {
    TriangleTree* room = tree_of(box_triangles({-5, -5, -5}, {5, 5, 5}, true));
    Frame placed;
    for (Vec3 radii : {Vec3{1, 1, 1}, Vec3{0.5f, 1.25f, 0.5f}}) {
        SCOPED_TRACE(radii.y);
        std::mt19937 rng(4242);
        auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        Vec3 pos{0, 0, 0};
        for (int n = 0; n < 10000; ++n) {
            float reach = n % 10 == 0 ? 200 : n % 3 == 0 ? 20 : 3;
            Vec3 to{pos.x + uni(-reach, reach), pos.y + uni(-reach, reach), pos.z + uni(-reach, reach)};
            Outcome out = move(pos, to, radii, {{placed, kMethodPolygon, room}}, 2);
            ASSERT_GE(wall_clearance(out.position, radii, 0.002f), 0)
                << "move " << n << " to " << out.position.x << ", " << out.position.y << ", " << out.position.z;
            // No energy gain: never farther from the start than asked, measured
            // in the scaled space the move runs in.
            float ys = radii.x / radii.y;
            Vec3 asked{to.x - pos.x, (to.y - pos.y) * ys, to.z - pos.z};
            Vec3 went{out.position.x - pos.x, (out.position.y - pos.y) * ys, out.position.z - pos.z};
            ASSERT_LE(vec_length(went), vec_length(asked) * (1 + 1e-6f) + 1e-5f) << "move " << n;
            pos = out.position;
        }
    }
    c_tree_free(room);
}

// A point mover never leaves a closed room, however the room is turned,
// scaled and placed: its slides along the creases of two walls meet the third
// wall exactly on the diagonal its two triangles share.
TEST(GeometryMove, PointMoversStayInTurnedRooms) {
    TriangleTree* room = tree_of(box_triangles({-1, -1, -1}, {1, 1, 1}, true));
    auto turned = [](float pitch, float yaw, Vec3 scale, Vec3 position) {
        const float p = pitch * 3.14159265f / 180, y = yaw * 3.14159265f / 180;
        Basis rx{{1, 0, 0}, {0, std::cos(p), std::sin(p)}, {0, -std::sin(p), std::cos(p)}};
        Basis ry{{std::cos(y), 0, -std::sin(y)}, {0, 1, 0}, {std::sin(y), 0, std::cos(y)}};
        Basis s{{scale.x, 0, 0}, {0, scale.y, 0}, {0, 0, scale.z}};
        Basis rs = *basis_mul(rx, s);
        return Frame{*basis_mul(ry, rs), position};
    };
    struct Room {
        const char* name;
        Frame frame;
        float size;  // the smallest half extent, in world units
    };
    const Room rooms[] = {
        {"pitch 21 yaw 33, scale 10", turned(21, 33, {10, 10, 10}, {0, 0, 0}), 10},
        {"yaw 10, scale 10", turned(0, 10, {10, 10, 10}, {0, 0, 0}), 10},
        {"pitch -47 yaw 160, scale 3 7 0.5, away from the origin", turned(-47, 160, {3, 7, 0.5f}, {120, -35, 60}), 0.5f},
        {"pitch 5 yaw -72, scale 250", turned(5, -72, {250, 250, 250}, {-1000, 400, 0}), 250},
    };
    for (const Room& r : rooms) {
        const Frame* to_room = frame_inverse(r.frame);
        ASSERT_TRUE(to_room);
        const Frame inverse = *to_room;
        for (int32_t response : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << r.name << ", response " << response);
            std::mt19937 rng(811);
            auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
            Vec3 pos = r.frame.position;
            int escapes = 0;
            for (int n = 0; n < 10000; ++n) {
                float reach = r.size * (n % 10 == 0 ? 40 : n % 3 == 0 ? 4 : 0.6f);
                Vec3 to{pos.x + uni(-reach, reach), pos.y + uni(-reach, reach), pos.z + uni(-reach, reach)};
                Outcome out = move(pos, to, {0, 0, 0}, {{r.frame, kMethodPolygon, room}}, response);
                Vec3 local = frame_apply(inverse, out.position);
                float outside = std::fmax(std::fabs(local.x), std::fmax(std::fabs(local.y), std::fabs(local.z)));
                if (outside > 1 + 1e-4f) {
                    ++escapes;  // start the next move from the centre again
                    pos = r.frame.position;
                } else {
                    pos = out.position;
                }
            }
            EXPECT_EQ(escapes, 0);
        }
    }
    c_tree_free(room);
}

TEST(GeometryMove, HorizontalSlideNeverExceedsWhatIsLeft) {
    TriangleTree* room = tree_of(box_triangles({-5, -5, -5}, {5, 5, 5}, true));
    std::mt19937 rng(77);
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    Vec3 radii{1, 1, 1};
    Vec3 pos{0, 0, 0};
    for (int n = 0; n < 3000; ++n) {
        float reach = n % 4 == 0 ? 50 : 4;
        Vec3 to{pos.x + uni(-reach, reach), pos.y + uni(-reach, reach), pos.z + uni(-reach, reach)};
        Outcome out = move(pos, to, radii, {{Frame{}, kMethodPolygon, room}}, 3);
        float asked = std::hypot(to.x - pos.x, to.z - pos.z);
        float went = std::hypot(out.position.x - pos.x, out.position.z - pos.z);
        ASSERT_LE(went, asked * (1 + 1e-6f) + 1e-5f) << "move " << n;
        ASSERT_GE(wall_clearance(out.position, radii, 0.002f), 0) << "move " << n;
        pos = out.position;
    }
    c_tree_free(room);
}

}  // namespace
