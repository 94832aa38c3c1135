// Vector arithmetic and the rings of temporary bases and frames the library's
// matrix operations write into. Internal to the geometry library (tests may
// include it).
//
// Points and vectors are rounded to 32-bit floats when they are formed;
// scalar sums of products are carried in double, which keeps sign tests and
// discriminants stable near tangency.
#pragma once

#include <cmath>

#include "collision/geometry/geometry.h"

inline Vec3 vec_add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 vec_sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 vec_scale(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 vec_neg(Vec3 a) { return {-a.x, -a.y, -a.z}; }

inline double vec_dot(Vec3 a, Vec3 b) {
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}

inline Vec3 vec_cross(Vec3 a, Vec3 b) {
    return {float(double(a.y) * b.z - double(a.z) * b.y),
            float(double(a.z) * b.x - double(a.x) * b.z),
            float(double(a.x) * b.y - double(a.y) * b.x)};
}

inline float vec_length(Vec3 a) { return float(std::sqrt(vec_dot(a, a))); }

// A vector without a direction (zero, or not finite) normalises to zero,
// which no acceptance test lets through.
inline Vec3 vec_normalise(Vec3 a) {
    double len = std::sqrt(vec_dot(a, a));
    if (!(len > 0) || !std::isfinite(len)) return {0, 0, 0};
    return {float(a.x / len), float(a.y / len), float(a.z / len)};
}

inline bool vec_is_zero(Vec3 a) { return a.x == 0 && a.y == 0 && a.z == 0; }

// Component 0 (x), 1 (y) or 2 (z).
inline float vec_axis(Vec3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// a + b * s, rounded once per component.
inline Vec3 vec_add_scaled(Vec3 a, Vec3 b, float s) {
    return {float(a.x + double(b.x) * s), float(a.y + double(b.y) * s),
            float(a.z + double(b.z) * s)};
}

inline Vec3 segment_point(const Segment& seg, float t) {
    return vec_add_scaled(seg.origin, seg.displacement, t);
}

inline Vec3 basis_apply(const Basis& b, Vec3 v) {
    return {float(double(b.i.x) * v.x + double(b.j.x) * v.y + double(b.k.x) * v.z),
            float(double(b.i.y) * v.x + double(b.j.y) * v.y + double(b.k.y) * v.z),
            float(double(b.i.z) * v.x + double(b.j.z) * v.y + double(b.k.z) * v.z)};
}

inline Vec3 frame_apply(const Frame& f, Vec3 p) {
    return {float(double(f.basis.i.x) * p.x + double(f.basis.j.x) * p.y +
                  double(f.basis.k.x) * p.z + f.position.x),
            float(double(f.basis.i.y) * p.x + double(f.basis.j.y) * p.y +
                  double(f.basis.k.y) * p.z + f.position.y),
            float(double(f.basis.i.z) * p.x + double(f.basis.j.z) * p.y +
                  double(f.basis.k.z) * p.z + f.position.z)};
}

inline double basis_determinant(const Basis& b) {
    Vec3 jk = vec_cross(b.j, b.k);
    return vec_dot(b.i, jk);
}

inline bool bounds_overlap(const Bounds& a, const Bounds& b) {
    return std::fmax(a.min.x, b.min.x) <= std::fmin(a.max.x, b.max.x) &&
           std::fmax(a.min.y, b.min.y) <= std::fmin(a.max.y, b.max.y) &&
           std::fmax(a.min.z, b.min.z) <= std::fmin(a.max.z, b.max.z);
}

inline Bounds bounds_empty() {
    return {{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
}

inline void bounds_add(Bounds& b, Vec3 p) {
    if (p.x < b.min.x) b.min.x = p.x;
    if (p.y < b.min.y) b.min.y = p.y;
    if (p.z < b.min.z) b.min.z = p.z;
    if (p.x > b.max.x) b.max.x = p.x;
    if (p.y > b.max.y) b.max.y = p.y;
    if (p.z > b.max.z) b.max.z = p.z;
}

inline Vec3 bounds_corner(const Bounds& b, int n) {
    return {(n & 1) ? b.max.x : b.min.x, (n & 2) ? b.max.y : b.min.y, (n & 4) ? b.max.z : b.min.z};
}

// Corner numbers (as bounds_corner counts them) of each box face, going once
// around it so that (p1 - p0) x (p2 - p0) points out of a box whose max lies
// above its min.
inline constexpr int box_faces[6][4] = {
    {2, 3, 1, 0},  // z = min.z
    {3, 7, 5, 1},  // x = max.x
    {7, 6, 4, 5},  // z = max.z
    {6, 2, 0, 4},  // x = min.x
    {6, 7, 3, 2},  // y = max.y
    {0, 1, 5, 4},  // y = min.y
};

// The most triangles a leaf of a triangle tree holds.
inline constexpr int kLeafSize = 16;
// Median splits halve the triangles at every level, so even 2^31 of them make
// a tree under 32 levels deep: a walk keeps one pending right child a level.
inline constexpr int kMaxTreeDepth = 64;

// The Bounds of the 8 corners of `b` mapped by `f`, corner 0 first.
inline Bounds bounds_mapped(const Bounds& b, const Frame& f) {
    Bounds out = bounds_empty();
    for (int n = 0; n < 8; ++n) bounds_add(out, frame_apply(f, bounds_corner(b, n)));
    return out;
}

// ---- rings of temporaries -------------------------------------------------
// A temporary stays intact until 64 more of its kind have been taken.

constexpr int kTemporaryRing = 64;

Basis* basis_take();
Frame* frame_take();
Basis* basis_mul(const Basis& a, const Basis& b);
// Applied to a point it gives a * (b * p).
Frame* frame_mul(const Frame& a, const Frame& b);
// Cofactors over the determinant. A basis whose determinant is 0 (or not
// finite) has no inverse: the result is null and no contact can be made
// against such a target.
Frame* frame_inverse(const Frame& f);

// The library-wide record behind the c_hit_* and c_final_* getters.
ContactResult& contact_result();
