// Exact first-contact tests of a moving sphere against a sphere, a triangle
// and an axis-aligned box.
//
// A face counts as its plane pushed out by the radius; an edge as a cylinder
// about it closed by a sphere about its start corner. Every corner of a
// triangle or box face starts exactly one of its edges, so each corner sphere
// is tested once. The tests keep nothing between calls and touch nothing but
// the hit they are given.
#include <cmath>

#include "collision/geometry/geometry.h"
#include "collision/geometry/temporaries.h"

namespace {

// First root of K2 t^2 + K1 t + K0 = 0 (K2 > 0); false when the path misses.
bool first_root(double k2, double k1, double k0, float& t) {
    double disc = k1 * k1 - k0 * k2 * 4;
    if (!(disc >= 0)) return false;
    double root = std::sqrt(disc);
    float t0 = float((-k1 - root) / (2 * k2));
    float t1 = float((-k1 + root) / (2 * k2));
    t = std::fmin(t0, t1);
    return std::isfinite(t);
}

EdgePlane edge_plane(Vec3 u, Vec3 w, Vec3 n) {
    Vec3 apex = vec_add(u, n);
    Vec3 m = vec_normalise(vec_cross(vec_sub(w, apex), vec_sub(u, apex)));
    return {m, -vec_dot(m, apex)};
}

bool inside(const EdgePlane& plane, Vec3 p) { return vec_dot(plane.m, p) + plane.dm >= 0; }

// Whether the segment's line passes through the face or over its border: the
// test for a ray, which has no edges to catch it, watertight so that no ray
// slips between two faces that share an edge or a corner.
//
// The corners are moved to the segment's origin and sheared along its
// direction onto the plane across its longest axis, where the line is the
// point (0, 0). Each corner is mapped on its own, so faces sharing a corner
// share its image. The edge from p to q is then on the line's left when
// p.x q.y - p.y q.x is positive: both products of floats are exact in double
// and the one rounding of their difference keeps its sign, so the value is
// exact in sign, and the same edge walked the other way by a neighbouring
// face gives exactly its negative. The line meets the face when every edge
// that does not pass through it has it on the same side; an edge it passes
// through (a value of 0) counts as inside for both faces.
bool line_meets_face(const Segment& seg, const Vec3* corners, int count) {
    const Vec3& d = seg.displacement;
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    const int kz = ax > ay ? (ax > az ? 0 : 2) : (ay > az ? 1 : 2);
    const int kx = (kz + 1) % 3, ky = (kx + 1) % 3;
    const float dz = vec_axis(d, kz);
    if (!(dz != 0)) return false;
    const float sx = vec_axis(d, kx) / dz, sy = vec_axis(d, ky) / dz;
    float px[4], py[4];
    for (int c = 0; c < count; ++c) {
        const float rz = vec_axis(corners[c], kz) - vec_axis(seg.origin, kz);
        px[c] = (vec_axis(corners[c], kx) - vec_axis(seg.origin, kx)) - sx * rz;
        py[c] = (vec_axis(corners[c], ky) - vec_axis(seg.origin, ky)) - sy * rz;
    }
    bool left = false, right = false;
    for (int e = 0; e < count; ++e) {
        const int f = (e + 1) % count;
        const double side = double(px[e]) * py[f] - double(py[e]) * px[f];
        if (std::isnan(side)) return false;
        left = left || side > 0;
        right = right || side < 0;
    }
    return left != right;
}

// Face of unit normal n over the corners in `corners` (count 3 or 4, in order
// around the face): the pushed-out plane, then, outside the face, its edges.
// `reached_late` is set when the plane is reached only after the hit's time.
// `known` holds the face's edge planes and directions when the caller kept
// them from an earlier test; otherwise they are made as needed.
bool sweep_face(SweepHit& hit, const Segment& seg, float r, const Vec3* corners, int count,
                Vec3 n, double nd, bool& reached_late, const PlacedTriangle* known = nullptr) {
    reached_late = false;
    double plane_d = (known ? known->negative_offset : -vec_dot(n, corners[0])) - r;
    float t = float(-(vec_dot(n, seg.origin) + plane_d) / nd);
    if (t > hit.time) {
        reached_late = true;
        return false;
    }
    if (r == 0) return line_meets_face(seg, corners, count) && hit_accept(hit, seg, t, n);
    Vec3 p = segment_point(seg, t);
    EdgePlane made[4];
    const EdgePlane* planes = known ? known->edge_planes : made;
    int built = known ? count : 0;
    bool in = true;
    for (int e = 0; e < count; ++e) {
        if (e >= built) {
            made[e] = edge_plane(corners[e], corners[(e + 1) % count], n);
            built = e + 1;
        }
        if (!inside(planes[e], p)) {
            in = false;
            break;
        }
    }
    if (in) return hit_accept(hit, seg, t, n);
    if (r <= 0) return false;
    for (int e = built; e < count; ++e) made[e] = edge_plane(corners[e], corners[(e + 1) % count], n);
    bool result = false;
    for (int e = 0; e < count; ++e) {
        const bool contact =
            known ? sweep_edge_along(corners[e], known->edge_directions[e], known->edge_lengths[e], n,
                                     planes[e].m, seg, r, hit)
                  : sweep_edge(corners[e], corners[(e + 1) % count], n, planes[e].m, seg, r, hit);
        if (contact) result = true;
    }
    return result;
}

}  // namespace

bool hit_accept(SweepHit& hit, const Segment& seg, float t, Vec3 n) {
    if (!(t <= hit.time)) return false;
    if (!(vec_dot(n, seg.displacement) < 0)) return false;
    Vec3 p = segment_point(seg, t);
    // Lets through a mover that already touches (t slightly below 0) and
    // rejects a deeper start.
    if (!(vec_dot(n, seg.origin) - vec_dot(n, p) >= -0.001)) return false;
    hit.time = t;
    hit.normal = n;
    return true;
}

bool sweep_sphere(SweepHit& hit, const Segment& seg, float radius, Vec3 centre,
                  float target_radius) {
    const Vec3& d = seg.displacement;
    Vec3 w = vec_sub(seg.origin, centre);
    double k2 = vec_dot(d, d);
    if (!(k2 > 0)) return false;
    double reach = double(target_radius) + radius;
    double k1 = 2 * vec_dot(w, d);
    double k0 = vec_dot(w, w) - reach * reach;
    float t;
    if (!first_root(k2, k1, k0, t)) return false;
    if (t > hit.time) return false;
    Vec3 n = vec_normalise(vec_add_scaled(w, d, t));
    if (vec_is_zero(n)) return false;
    return hit_accept(hit, seg, t, n);
}

bool sweep_edge(Vec3 a, Vec3 b, Vec3 n, Vec3 m, const Segment& seg, float radius,
                SweepHit& hit) {
    Vec3 ab = vec_sub(b, a);
    return sweep_edge_along(a, vec_normalise(ab), vec_length(ab), n, m, seg, radius, hit);
}

bool sweep_edge_along(Vec3 a, Vec3 e, float length, Vec3 n, Vec3 m, const Segment& seg, float radius,
                      SweepHit& hit) {
    if (vec_is_zero(e)) return false;

    // Edge coordinates: x across the face towards its inside, y along the
    // edge, z along the face normal.
    const Basis to_edge{{m.x, e.x, n.x}, {m.y, e.y, n.y}, {m.z, e.z, n.z}};
    Vec3 s = basis_apply(to_edge, vec_sub(seg.origin, a));
    Vec3 end = vec_add(seg.origin, seg.displacement);
    Vec3 f = basis_apply(to_edge, vec_sub(end, a));
    Vec3 l = vec_sub(f, s);

    double k2 = double(l.x) * l.x + double(l.z) * l.z;
    if (!(k2 > 0)) return false;
    double k1 = 2 * (double(s.x) * l.x + double(s.z) * l.z);
    double k0 = double(s.x) * s.x + double(s.z) * s.z - double(radius) * radius;
    float t;
    if (!first_root(k2, k1, k0, t)) return false;
    if (t > hit.time) return false;

    float y = float(s.y + double(l.y) * t);
    if (y > length) return false;
    Vec3 axis{0, 0, 0};
    if (y >= 0) {
        axis.y = y;
    } else {
        double sk2 = vec_dot(l, l);
        if (!(sk2 > 0)) return false;
        double sk1 = 2 * vec_dot(s, l);
        double sk0 = vec_dot(s, s) - double(radius) * radius;
        if (!first_root(sk2, sk1, sk0, t)) return false;
        if (t > hit.time) return false;
    }
    Vec3 local = vec_sub(vec_add_scaled(s, l, t), axis);
    const Basis to_world{m, e, n};
    Vec3 normal = vec_normalise(basis_apply(to_world, local));
    return hit_accept(hit, seg, t, normal);
}

bool sweep_triangle(SweepHit& hit, const Segment& seg, float radius, Vec3 c0, Vec3 c1, Vec3 c2) {
    Vec3 n = vec_normalise(vec_cross(vec_sub(c1, c0), vec_sub(c2, c0)));
    double nd = vec_dot(n, seg.displacement);
    if (!(nd < 0)) return false;
    const Vec3 corners[3] = {c0, c1, c2};
    bool reached_late;
    return sweep_face(hit, seg, radius, corners, 3, n, nd, reached_late);
}

void place_triangle(PlacedTriangle& out, Vec3 c0, Vec3 c1, Vec3 c2) {
    out.corners[0] = c0;
    out.corners[1] = c1;
    out.corners[2] = c2;
    out.normal = vec_normalise(vec_cross(vec_sub(c1, c0), vec_sub(c2, c0)));
    out.negative_offset = -vec_dot(out.normal, c0);
    for (int e = 0; e < 3; ++e) {
        const Vec3 u = out.corners[e], w = out.corners[(e + 1) % 3];
        out.edge_planes[e] = edge_plane(u, w, out.normal);
        const Vec3 uw = vec_sub(w, u);
        out.edge_directions[e] = vec_normalise(uw);
        out.edge_lengths[e] = vec_length(uw);
    }
}

bool sweep_placed_triangle(SweepHit& hit, const Segment& seg, float radius, const PlacedTriangle& tri) {
    double nd = vec_dot(tri.normal, seg.displacement);
    if (!(nd < 0)) return false;
    bool reached_late;
    return sweep_face(hit, seg, radius, tri.corners, 3, tri.normal, nd, reached_late, &tri);
}

bool sweep_box(SweepHit& hit, const Segment& seg, float radius, const Bounds& box) {
    bool result = false;
    for (const auto& row : box_faces) {
        Vec3 p[4];
        for (int c = 0; c < 4; ++c) p[c] = bounds_corner(box, row[c]);
        Vec3 n = vec_normalise(vec_cross(vec_sub(p[1], p[0]), vec_sub(p[2], p[0])));
        double nd = vec_dot(n, seg.displacement);
        if (!(nd < 0)) continue;
        bool reached_late;
        if (sweep_face(hit, seg, radius, p, 4, n, nd, reached_late)) result = true;
        // A face the motion approaches but reaches only after the hit's time
        // means the whole box lies beyond it.
        if (reached_late) return result;
    }
    return result;
}
