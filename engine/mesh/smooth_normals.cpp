#include "engine/mesh/smooth_normals.h"

#include <cmath>
#include <map>

namespace {

struct Position {
    float x, y, z;
};

struct Sum {
    float x = 0, y = 0, z = 0;
};

// Tolerant lexicographic order: positions within the tolerance on every axis
// are neither before nor after each other, so they share one entry.
struct PositionBefore {
    bool operator()(const Position& a, const Position& b) const {
        const float eps = 1e-6f;
        if (std::fabs(a.x - b.x) > eps) return a.x < b.x;
        if (std::fabs(a.y - b.y) > eps) return a.y < b.y;
        return std::fabs(a.z - b.z) > eps && a.z < b.z;
    }
};

using PositionNormalMap = std::map<Position, Sum, PositionBefore>;

// The entry of a position, made with a zero sum when there is none. An entry
// keeps the position that made it; later positions compare against that key.
Sum& EntryOf(PositionNormalMap& map, const Position& p) {
    auto it = map.lower_bound(p);
    if (it == map.end() || map.key_comp()(p, it->first)) it = map.emplace_hint(it, p, Sum{});
    return it->second;
}

Position PositionAt(const float* coords, int v) {
    return {coords[3 * v], coords[3 * v + 1], coords[3 * v + 2]};
}

}  // namespace

int triangle_corner(int i, int k, const uint16_t* tris) {
    return tris[3 * i + (2 - k)];
}

void c_smooth_normals(int tri_count, int vert_count, const uint16_t* tris,
                      const float* coords, float* normals) {
    if (vert_count <= 0) return;
    PositionNormalMap map;

    for (int i = 0; i < tri_count; ++i) {
        const int i0 = tris[3 * i], i1 = tris[3 * i + 1], i2 = tris[3 * i + 2];
        if (i0 >= vert_count || i1 >= vert_count || i2 >= vert_count) continue;
        const Position p0 = PositionAt(coords, i0), p1 = PositionAt(coords, i1),
                       p2 = PositionAt(coords, i2);
        const float ax = p1.x - p0.x, ay = p1.y - p0.y, az = p1.z - p0.z;
        const float bx = p2.x - p1.x, by = p2.y - p1.y, bz = p2.z - p1.z;
        float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
        const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
        // A degenerate triangle has no direction to contribute.
        if (!(len > 0.0f) || !std::isfinite(len)) continue;
        nx /= len, ny /= len, nz /= len;
        for (int k = 0; k < 3; ++k) {
            Sum& s = EntryOf(map, PositionAt(coords, triangle_corner(i, k, tris)));
            s.x += nx, s.y += ny, s.z += nz;
        }
    }

    for (int j = 0; j < vert_count; ++j) {
        const Sum& s = EntryOf(map, PositionAt(coords, j));
        const float len = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
        float* n = normals + 3 * j;
        if (len > 0.0f && std::isfinite(len)) {
            n[0] = s.x / len, n[1] = s.y / len, n[2] = s.z / len;
        } else {
            n[0] = n[1] = n[2] = 0.0f;
        }
    }
}

int ray_triangle(const float p[3], const float q[3], const float a[3], const float b[3],
                 const float c[3], float& u, float& v, float& w, float& t) {
    auto sub = [](const float* l, const float* r, float* out) {
        out[0] = l[0] - r[0], out[1] = l[1] - r[1], out[2] = l[2] - r[2];
    };
    auto cross = [](const float* l, const float* r, float* out) {
        out[0] = l[1] * r[2] - l[2] * r[1];
        out[1] = l[2] * r[0] - l[0] * r[2];
        out[2] = l[0] * r[1] - l[1] * r[0];
    };
    auto dot = [](const float* l, const float* r) {
        return l[0] * r[0] + l[1] * r[1] + l[2] * r[2];
    };

    float e1[3], e2[3], n[3], qp[3], ap[3], e[3];
    sub(b, a, e1);
    sub(c, a, e2);
    cross(e1, e2, n);
    sub(p, q, qp);
    const float dd = dot(qp, n);
    if (dd <= 0.0f) return 0;
    sub(p, a, ap);
    t = dot(ap, n);
    if (t < 0.0f || t > dd) return 0;
    cross(qp, ap, e);
    v = dot(e2, e);
    if (v < 0.0f || v > dd) return 0;
    w = -dot(e1, e);
    if (w < 0.0f || v + w > dd) return 0;
    t /= dd, v /= dd, w /= dd;
    u = 1.0f - v - w;
    return 1;
}
