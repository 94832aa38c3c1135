// Random triangle soups and frames for the geometry library's tests: the
// same seeds give the same meshes on every run.
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "collision/geometry/geometry.h"
#include "collision/geometry/temporaries.h"

namespace {

struct Tri {
    Vec3 a, b, c;
};

// One surface holding the triangles, each with its own three vertices.
TriangleTree* build(const std::vector<Tri>& tris, int32_t surface = 1) {
    std::vector<int32_t> corners;
    std::vector<float> verts;
    for (const Tri& t : tris) {
        for (const Vec3& v : {t.a, t.b, t.c}) {
            corners.push_back(int32_t(verts.size() / 3));
            verts.insert(verts.end(), {v.x, v.y, v.z});
        }
    }
    MeshList* list = c_mesh_list_new();
    c_mesh_list_append(list, int32_t(tris.size()), int32_t(verts.size() / 3), corners.data(),
                       verts.data(), surface);
    TriangleTree* tree = c_tree_build(list);
    c_mesh_list_free(list);
    return tree;
}

struct Rng {
    std::mt19937 gen;
    explicit Rng(unsigned seed) : gen(seed) {}
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gen); }
    Vec3 point(float e) { return {uniform(-e, e), uniform(-e, e), uniform(-e, e)}; }
};

std::vector<Tri> random_mesh(Rng& rng, int count, float extent, float size) {
    std::vector<Tri> tris;
    for (int n = 0; n < count; ++n) {
        Vec3 c = rng.point(extent);
        tris.push_back({vec_add(c, rng.point(size)), vec_add(c, rng.point(size)), vec_add(c, rng.point(size))});
    }
    return tris;
}

Basis random_basis(Rng& rng) {
    // A rotation, a non-uniform scale and a second rotation: a rotated child
    // under a non-uniformly scaled parent.
    auto rotation = [&]() {
        Vec3 axis = vec_normalise(rng.point(1));
        float angle = rng.uniform(-3.1f, 3.1f);
        float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
        float x = axis.x, y = axis.y, z = axis.z;
        return Basis{{t * x * x + c, t * x * y + s * z, t * x * z - s * y},
                     {t * x * y - s * z, t * y * y + c, t * y * z + s * x},
                     {t * x * z + s * y, t * y * z - s * x, t * z * z + c}};
    };
    Basis scale{{rng.uniform(0.3f, 3), 0, 0}, {0, rng.uniform(0.3f, 3), 0}, {0, 0, rng.uniform(0.3f, 3)}};
    Basis a = rotation(), b = rotation();
    Basis sb = *basis_mul(scale, b);
    return *basis_mul(a, sb);
}

}  // namespace
