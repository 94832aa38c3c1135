#include "engine/mesh/smooth_normals.h"

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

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

// ---- Matching positions by clusters ----
//
// When, on every axis, the coordinates fall into clusters whose members lie
// within the tolerance of each other and more than it from every other
// cluster's, the tolerant order is the plain lexicographic order of cluster
// numbers: the map then gives two positions one entry exactly when their
// cluster numbers agree on all three axes. That is found in linear time with
// a radix sort per axis and a hash of the three numbers. Coordinates that
// chain (a within the tolerance of b, b of c, but a not of c), or that are
// not finite, leave the order without that structure; the ordered map
// decides those surfaces, as it always has.
class PositionClusters {
public:
    // False when some axis does not fall into clusters.
    bool Find(int vert_count, const float* coords) {
        const size_t n = static_cast<size_t>(vert_count);
        if (n >= (size_t{1} << kIdBits)) return false;
        ids_.resize(3 * n);
        sorted_.resize(n);
        scratch_.resize(n);
        for (int axis = 0; axis < 3; ++axis)
            if (!Axis(n, coords, axis)) return false;
        return true;
    }

    // One number per cluster triple, dense from 0; `classes` counts them.
    void Number(int vert_count, std::vector<int>& class_of, int& classes) {
        const size_t n = static_cast<size_t>(vert_count);
        size_t slots = 16;
        while (slots < 2 * n) slots *= 2;
        table_keys_.assign(slots, kEmpty);
        table_values_.resize(slots);
        class_of.resize(n);
        classes = 0;
        for (size_t v = 0; v < n; ++v) {
            const uint64_t key = (static_cast<uint64_t>(ids_[3 * v]) << (2 * kIdBits)) |
                                 (static_cast<uint64_t>(ids_[3 * v + 1]) << kIdBits) | ids_[3 * v + 2];
            size_t slot = static_cast<size_t>((key * 0x9e3779b97f4a7c15ULL) >> 32) & (slots - 1);
            while (table_keys_[slot] != kEmpty && table_keys_[slot] != key) slot = (slot + 1) & (slots - 1);
            if (table_keys_[slot] == kEmpty) {
                table_keys_[slot] = key;
                table_values_[slot] = classes++;
            }
            class_of[v] = table_values_[slot];
        }
    }

private:
    static constexpr int kIdBits = 21;
    static constexpr uint64_t kEmpty = ~uint64_t{0};

    // A float's bits as an unsigned number in the float's order.
    static uint32_t OrderedBits(float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
    }

    bool Axis(size_t n, const float* coords, int axis) {
        const float eps = 1e-6f;
        for (size_t v = 0; v < n; ++v) {
            const float c = coords[3 * v + axis];
            if (!std::isfinite(c)) return false;
            sorted_[v] = (static_cast<uint64_t>(OrderedBits(c)) << 32) | v;
        }
        // Least significant digit first, 11 bits a pass over the float's bits.
        for (int shift = 32; shift < 64; shift += 11) {
            size_t count[2049] = {};
            for (uint64_t e : sorted_) ++count[((e >> shift) & 2047) + 1];
            for (int d = 0; d < 2048; ++d) count[d + 1] += count[d];
            for (uint64_t e : sorted_) scratch_[count[(e >> shift) & 2047]++] = e;
            sorted_.swap(scratch_);
        }
        uint32_t cluster = 0;
        float first = 0, prev = 0;
        for (size_t i = 0; i < n; ++i) {
            const uint32_t v = static_cast<uint32_t>(sorted_[i]);
            const float c = coords[3 * static_cast<size_t>(v) + axis];
            if (i == 0) {
                first = c;
            } else if (std::fabs(c - prev) > eps) {
                ++cluster;
                first = c;
            } else if (std::fabs(c - first) > eps) {
                return false;  // a chain: no clusters on this axis
            }
            prev = c;
            ids_[3 * static_cast<size_t>(v) + axis] = cluster;
        }
        return true;
    }

    std::vector<uint32_t> ids_;  // three cluster numbers per vertex
    std::vector<uint64_t> sorted_, scratch_;
    std::vector<uint64_t> table_keys_;
    std::vector<int> table_values_;
};

// The unit face normal of triangle i, or false when it has no direction (or
// names a vertex past vert_count): such a triangle adds nothing.
bool FaceNormal(int i, int vert_count, const uint16_t* tris, const float* coords, float n[3]) {
    const int i0 = tris[3 * i], i1 = tris[3 * i + 1], i2 = tris[3 * i + 2];
    if (i0 >= vert_count || i1 >= vert_count || i2 >= vert_count) return false;
    const Position p0 = PositionAt(coords, i0), p1 = PositionAt(coords, i1), p2 = PositionAt(coords, i2);
    const float ax = p1.x - p0.x, ay = p1.y - p0.y, az = p1.z - p0.z;
    const float bx = p2.x - p1.x, by = p2.y - p1.y, bz = p2.z - p1.z;
    float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(len > 0.0f) || !std::isfinite(len)) return false;
    n[0] = nx / len, n[1] = ny / len, n[2] = nz / len;
    return true;
}

void WriteNormal(const Sum& s, float* n) {
    const float len = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    if (len > 0.0f && std::isfinite(len)) {
        n[0] = s.x / len, n[1] = s.y / len, n[2] = s.z / len;
    } else {
        n[0] = n[1] = n[2] = 0.0f;
    }
}

}  // namespace

int triangle_corner(int i, int k, const uint16_t* tris) {
    return tris[3 * i + (2 - k)];
}

void c_smooth_normals_ordered(int tri_count, int vert_count, const uint16_t* tris,
                              const float* coords, float* normals) {
    if (vert_count <= 0) return;
    PositionNormalMap map;
    for (int i = 0; i < tri_count; ++i) {
        float n[3];
        if (!FaceNormal(i, vert_count, tris, coords, n)) continue;
        for (int k = 0; k < 3; ++k) {
            Sum& s = EntryOf(map, PositionAt(coords, triangle_corner(i, k, tris)));
            s.x += n[0], s.y += n[1], s.z += n[2];
        }
    }
    for (int j = 0; j < vert_count; ++j) WriteNormal(EntryOf(map, PositionAt(coords, j)), normals + 3 * j);
}

void c_smooth_normals(int tri_count, int vert_count, const uint16_t* tris,
                      const float* coords, float* normals) {
    if (vert_count <= 0) return;
    PositionClusters clusters;
    if (!clusters.Find(vert_count, coords)) {
        c_smooth_normals_ordered(tri_count, vert_count, tris, coords, normals);
        return;
    }
    std::vector<int> class_of;
    int classes = 0;
    clusters.Number(vert_count, class_of, classes);
    // The sums add in the same order as the map's: triangle by triangle,
    // corners third, second, first.
    std::vector<Sum> sums(static_cast<size_t>(classes));
    for (int i = 0; i < tri_count; ++i) {
        float n[3];
        if (!FaceNormal(i, vert_count, tris, coords, n)) continue;
        for (int k = 0; k < 3; ++k) {
            Sum& s = sums[static_cast<size_t>(class_of[static_cast<size_t>(triangle_corner(i, k, tris))])];
            s.x += n[0], s.y += n[1], s.z += n[2];
        }
    }
    for (int j = 0; j < vert_count; ++j)
        WriteNormal(sums[static_cast<size_t>(class_of[static_cast<size_t>(j)])], normals + 3 * j);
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
