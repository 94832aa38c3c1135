// The move state: one mover's swept ellipsoid through one collision update,
// its stop and slide responses, and the target dispatch shared with picks.
//
// An ellipsoid of radii (rx, ry, rx) is handled by scaling the world in y by
// rx / ry, which turns it into a sphere of radius rx; targets are brought
// into that space and the results scaled back. A target sphere keeps its own
// radius in the scaled space (it is not flattened with the world), while
// meshes and boxes are scaled exactly.
#include <cmath>

#include "collision/geometry/geometry.h"
#include "collision/geometry/temporaries.h"

namespace {

constexpr float kPlaneGap = 0.001f;
constexpr int kMaxResponses = 10;

// Gram-Schmidt in i, j, k order: a rotation (or reflection) nearest the
// frame's axes that keeps their handedness, so its transpose is truly its
// inverse even when the axes are sheared. False when an axis has no length
// or depends on the others (an entity scaled to 0).
bool orthonormal_axes(const Basis& b, Vec3 out[3]) {
    const Vec3 axes[3] = {b.i, b.j, b.k};
    for (int a = 0; a < 3; ++a) {
        Vec3 v = axes[a];
        double original = std::sqrt(vec_dot(v, v));
        for (int p = 0; p < a; ++p) v = vec_add_scaled(v, out[p], -float(vec_dot(v, out[p])));
        double rest = std::sqrt(vec_dot(v, v));
        if (!(original > 0) || !(rest > original * 1e-6)) return false;
        out[a] = vec_normalise(v);
        if (vec_is_zero(out[a])) return false;
    }
    return true;
}

// The box in its own normalised frame, swept in box space (the frame is a
// rotation there, so the motion maps exactly).
bool sweep_box_target(const Segment& segment, float radius, const Frame& frame,
                      const MoveState& state, SweepHit& hit) {
    Vec3 axes[3];
    if (!orthonormal_axes(frame.basis, axes)) return false;
    Basis* transpose = basis_take();
    *transpose = {{axes[0].x, axes[1].x, axes[2].x},
                  {axes[0].y, axes[1].y, axes[2].y},
                  {axes[0].z, axes[1].z, axes[2].z}};
    Frame* inverse = frame_take();
    inverse->basis = *transpose;
    inverse->position = basis_apply(*transpose, vec_neg(frame.position));

    Vec3 origin = frame_apply(*inverse, segment.origin);
    Vec3 end = frame_apply(*inverse, vec_add(segment.origin, segment.displacement));
    Segment local{origin, vec_sub(end, origin)};
    Bounds box{state.box_min, state.box_max};
    if (!sweep_box(hit, local, radius, box)) return false;
    Basis* rotation = basis_take();
    *rotation = {axes[0], axes[1], axes[2]};
    hit.normal = basis_apply(*rotation, hit.normal);
    return true;
}

// The same box for an ellipsoid mover: its twelve outward-facing triangles
// placed by the move's y scaling times the box's normalised frame. Exact for
// the sheared box the scaling makes of it, where a box-space sweep is not.
bool sweep_scaled_box_target(const Segment& segment, float radius, const Frame& frame,
                             const MoveState& state, float y_scale, SweepHit& hit) {
    Vec3 axes[3];
    if (!orthonormal_axes(frame.basis, axes)) return false;
    Frame* placed = frame_take();
    placed->basis = {{axes[0].x, axes[0].y * y_scale, axes[0].z},
                     {axes[1].x, axes[1].y * y_scale, axes[1].z},
                     {axes[2].x, axes[2].y * y_scale, axes[2].z}};
    placed->position = {frame.position.x, frame.position.y * y_scale, frame.position.z};
    // A mirroring frame turns the corner order round; undo it so the faces
    // still face out.
    bool mirrored = basis_determinant({axes[0], axes[1], axes[2]}) < 0;

    Bounds box{state.box_min, state.box_max};
    Vec3 corners[8];
    for (int n = 0; n < 8; ++n) corners[n] = frame_apply(*placed, bounds_corner(box, n));
    bool result = false;
    for (const auto& row : box_faces) {
        const Vec3& p0 = corners[row[0]];
        const Vec3& p1 = corners[row[mirrored ? 3 : 1]];
        const Vec3& p2 = corners[row[2]];
        const Vec3& p3 = corners[row[mirrored ? 1 : 3]];
        if (sweep_triangle(hit, segment, radius, p0, p1, p2)) result = true;
        if (sweep_triangle(hit, segment, radius, p0, p2, p3)) result = true;
    }
    return result;
}

void record_contact(const SweepHit& hit) {
    ContactResult& contact = contact_result();
    contact.normal = hit.normal;
    contact.time = hit.time;
    contact.surface = hit.surface;
    contact.triangle = hit.triangle;
}

bool in_front(const ContactPlane& plane, Vec3 p) {
    return vec_dot(plane.normal, p) + plane.d >= 0;
}

int32_t stop(MoveState& state) {
    state.dest = state.src;
    return 0;
}

}  // namespace

bool sweep_target(const Segment& segment, float radius, const Frame& frame,
                  const TriangleTree* collider, int32_t method, SweepHit& hit,
                  const MoveState& state, float y_scale, float ahead) {
    const Frame* placed = &frame;
    if (y_scale != 1 && method != kMethodBox) placed = frame_mul(state.scale_frame, frame);
    switch (method) {
        case kMethodSphere:
            return sweep_sphere(hit, segment, radius, placed->position, state.target_radius);
        case kMethodPolygon:
            return collider && tree_sweep(collider, segment, radius, *placed, hit, ahead);
        case kMethodBox:
            if (y_scale != 1)
                return sweep_scaled_box_target(segment, radius, frame, state, y_scale, hit);
            return sweep_box_target(segment, radius, frame, state, hit);
        default:
            return false;
    }
}

MoveState* c_move_new(const Vec3* dest, const Vec3* src, const Vec3* radii) {
    auto* state = new MoveState;
    state->dest = dest ? *dest : Vec3{};
    state->src = src ? *src : Vec3{};
    state->radii = radii ? *radii : Vec3{};
    state->panic_pos = state->src;
    // Negative radii count by their size; a radius of 0 on either axis means
    // no y scaling (the scale would be 0 or infinite).
    float rx = std::fabs(state->radii.x);
    float ry = std::fabs(state->radii.y);
    state->radius = rx;
    if (rx > 0 && ry > 0 && rx != ry) {
        state->y_scale = rx / ry;
        state->y_unscale = 1 / state->y_scale;
        state->scale_frame.basis.j = {0, state->y_scale, 0};
        state->src.y *= state->y_scale;
        state->dest.y *= state->y_scale;
    }
    Vec3 d = vec_sub(state->dest, state->src);
    state->seg = {state->src, d};
    state->first_dir = d;
    state->remaining = vec_length(d);
    state->remaining_xz = float(std::sqrt(double(d.x) * d.x + double(d.z) * d.z));
    return state;
}

void c_move_set_target(MoveState* state, float radius, float min_x, float min_y, float min_z,
                       float max_x, float max_y, float max_z) {
    if (!state) return;
    state->target_radius = radius;
    state->box_min = {min_x, min_y, min_z};
    state->box_max = {max_x, max_y, max_z};
}

int32_t c_move_test(MoveState* state, SweepHit* hit, const Frame* frame,
                    const TriangleTree* collider, int32_t method) {
    if (!state || !hit || !frame) return 0;
    // A slide goes no farther in all than the length still to go.
    if (!sweep_target(state->seg, state->radius, *frame, collider, method, *hit, *state,
                      state->y_scale, state->remaining))
        return 0;
    record_contact(*hit);
    return 1;
}

int32_t c_move_respond(MoveState* state_ptr, SweepHit* hit, int32_t response) {
    if (!state_ptr || !hit) return 0;
    MoveState& state = *state_ptr;
    const float t = hit->time;
    const Vec3 n = hit->normal;
    const Vec3 o = state.seg.origin;
    const Vec3 d = state.seg.displacement;

    Vec3 centre = segment_point(state.seg, t);
    Vec3 point = vec_add_scaled(centre, n, -state.radius);
    point.y *= state.y_unscale;
    contact_result().point = point;

    if (++state.hit_count >= kMaxResponses) return 0;

    ContactPlane plane{n, float(-vec_dot(n, centre)) - kPlaneGap};
    // An accepted contact keeps n . d negative; anything else has no crossing.
    double nd = vec_dot(n, d);
    if (nd < 0) {
        float cross_t = float(-(vec_dot(n, o) + plane.d) / nd);
        if (cross_t > 0) {
            state.src = segment_point(state.seg, cross_t);
            state.remaining *= 1 - cross_t;
            state.remaining_xz *= 1 - cross_t;
        }
    }
    if (response == 1) return stop(state);

    Vec3 nv = vec_add_scaled(state.dest, n, -float(vec_dot(n, state.dest) + plane.d));
    if (state.plane_count == 0) {
        state.dest = nv;
    } else if (state.plane_count == 1) {
        const ContactPlane& first = state.planes[0];
        if (in_front(first, nv)) {
            state.dest = nv;
            state.plane_count = 0;
        } else if (std::fabs(vec_dot(n, first.normal)) >= 0.999999) {
            state.hit_count = kMaxResponses;
            return 0;
        } else {
            // Slide along the crease where the two planes meet: the point of
            // that line nearest the current destination.
            Vec3 u = vec_normalise(vec_cross(n, first.normal));
            Vec3 q0 = vec_scale(n, -plane.d);
            Vec3 q = vec_add_scaled(q0, n, -float(vec_dot(n, q0) + plane.d));
            Vec3 w = vec_cross(n, u);
            float s = float(-(vec_dot(first.normal, q) + first.d) / vec_dot(first.normal, w));
            Vec3 e = vec_add_scaled(q, w, s);
            float along = float(vec_dot(u, vec_sub(state.dest, e)) / vec_dot(u, u));
            state.dest = vec_add_scaled(e, u, along);
        }
    } else {
        if (!in_front(state.planes[0], nv) || !in_front(state.planes[1], nv)) return stop(state);
        state.dest = nv;
        state.plane_count = 0;
    }

    Vec3 dd = vec_sub(state.dest, state.src);
    if (vec_dot(dd, state.first_dir) <= 0) return stop(state);
    if (response == 2) {
        float l = vec_length(dd);
        if (l <= 0.000001f) return stop(state);
        if (state.remaining < l) dd = vec_scale(dd, state.remaining / l);
    } else if (response == 3) {
        float l = float(std::sqrt(double(dd.x) * dd.x + double(dd.z) * dd.z));
        if (l <= 0.000001f) return stop(state);
        if (state.remaining_xz < l) dd = vec_scale(dd, state.remaining_xz / l);
    }
    state.seg = {state.src, dd};
    state.dest = vec_add(state.src, dd);
    state.planes[state.plane_count] = plane;
    ++state.plane_count;
    return 1;
}

int32_t c_move_finish(MoveState* state) {
    if (!state || state->hit_count == 0) return 0;
    ContactResult& contact = contact_result();
    if (state->hit_count > kMaxResponses - 1) {
        contact.final = state->panic_pos;
    } else {
        state->dest.y *= state->y_unscale;
        contact.final = state->dest;
    }
    return 1;
}

void c_move_free(MoveState* state) { delete state; }

int32_t c_pick_test(MoveState* state, const Segment* segment, float radius, SweepHit* hit,
                    const Frame* frame, const TriangleTree* collider, int32_t method) {
    if (!segment || !hit || !frame) return 0;
    static const MoveState defaults;
    if (!sweep_target(*segment, radius, *frame, collider, method, *hit, state ? *state : defaults, 1))
        return 0;
    record_contact(*hit);
    Vec3 centre = segment_point(*segment, hit->time);
    contact_result().point = vec_add_scaled(centre, hit->normal, -radius);
    return 1;
}
