// Independent closest-point distances in double precision, used to check the
// geometry library's swept tests from outside.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>

#include "collision/geometry/geometry.h"

namespace oracle {

struct D3 {
    double x = 0, y = 0, z = 0;
};

inline D3 d3(Vec3 v) { return {v.x, v.y, v.z}; }
inline D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline D3 operator*(D3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline D3 cross(D3 a, D3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(D3 a) { return std::sqrt(dot(a, a)); }

inline double segment_distance(D3 p, D3 a, D3 b) {
    D3 ab = b - a;
    double len2 = dot(ab, ab);
    double s = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return length(p - (a + ab * s));
}

// Distance from p to the solid triangle abc: inside the prism it is the
// height over the plane, otherwise the nearest of the three edges.
inline double triangle_distance(D3 p, D3 a, D3 b, D3 c) {
    D3 n = cross(b - a, c - a);
    double nn = length(n);
    if (nn > 0) {
        n = n * (1 / nn);
        bool in = dot(cross(b - a, p - a), n) >= 0 && dot(cross(c - b, p - b), n) >= 0 &&
                  dot(cross(a - c, p - c), n) >= 0;
        if (in) return std::fabs(dot(p - a, n));
    }
    return std::min({segment_distance(p, a, b), segment_distance(p, b, c), segment_distance(p, c, a)});
}

inline double box_distance(D3 p, const Bounds& box) {
    D3 q{std::clamp(p.x, double(box.min.x), double(box.max.x)),
         std::clamp(p.y, double(box.min.y), double(box.max.y)),
         std::clamp(p.z, double(box.min.z), double(box.max.z))};
    return length(p - q);
}

inline D3 path_point(const Segment& s, double t) {
    return d3(s.origin) + d3(s.displacement) * t;
}

// Minimum of a convex function over [lo, hi] (the distance from a point
// moving on a line to a convex shape is convex in time).
inline double convex_min(const std::function<double(double)>& f, double lo, double hi) {
    for (int i = 0; i < 200; ++i) {
        double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (f(m1) < f(m2)) hi = m2;
        else lo = m1;
    }
    return std::min({f(lo), f(0.5 * (lo + hi)), f(hi)});
}

}  // namespace oracle
