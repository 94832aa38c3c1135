// The fixed-seed work done on the Quake 3 level by the collision benchmark and
// by the tests that pin its results: where movers start, how they walk, and
// the rays picked. Coordinates are the level's user coordinates, which are
// also Irrlicht's (the importer only flips z into the stored form and back).
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "collision/geometry/geometry.h"
#include "engine/norrix.h"

namespace level_workload {

struct Ray {
    Vec3 from;
    Vec3 reach;  // from + reach is the far end
};

inline float Uniform(std::mt19937& rng, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}

// A direction spread evenly over the sphere.
inline Vec3 Direction(std::mt19937& rng) {
    const float y = Uniform(rng, -1, 1), a = Uniform(rng, 0, 6.2831853f);
    const float r = std::sqrt(std::fmax(0.f, 1 - y * y));
    return {r * std::cos(a), y, r * std::sin(a)};
}

// The box of every vertex of the level.
inline void LevelBounds(TMesh* level, Vec3& lo, Vec3& hi) {
    lo = {INFINITY, INFINITY, INFINITY};
    hi = {-INFINITY, -INFINITY, -INFINITY};
    for (int s = 1; s <= CountSurfaces(level); ++s) {
        TSurface* surf = GetSurface(level, s);
        for (int v = 0; v < CountVertices(surf); ++v) {
            const Vec3 p{VertexX(surf, v), VertexY(surf, v), VertexZ(surf, v)};
            lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
            hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
        }
    }
}

// Places inside the level where a mover can stand: `height` above a floor
// that faces up, under something that closes the room above. Found with the
// engine's picks, so the level must have pick mode 2.
inline std::vector<Vec3> StartPoints(TMesh* level, int count, float height, uint32_t seed) {
    Vec3 lo, hi;
    LevelBounds(level, lo, hi);
    std::mt19937 rng(seed);
    std::vector<Vec3> points;
    for (int tries = 0; int(points.size()) < count && tries < count * 200; ++tries) {
        const Vec3 p{Uniform(rng, lo.x, hi.x), Uniform(rng, lo.y, hi.y), Uniform(rng, lo.z, hi.z)};
        if (LinePick(p.x, p.y, p.z, 0, -4000, 0) != level || PickedNY() < 0.7f) continue;
        const Vec3 floor{PickedX(), PickedY(), PickedZ()};
        if (LinePick(floor.x, floor.y + 1, floor.z, 0, 4000, 0) != level) continue;
        if (PickedY() - floor.y < height * 2) continue;
        points.push_back({floor.x, floor.y + height, floor.z});
    }
    return points;
}

// Rays of the given length from the start points (in turn), in directions
// spread over the sphere.
inline std::vector<Ray> Rays(const std::vector<Vec3>& starts, int count, float length, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<Ray> rays;
    for (int n = 0; n < count && !starts.empty(); ++n) {
        const Vec3 d = Direction(rng);
        rays.push_back({starts[size_t(n) % starts.size()], {d.x * length, d.y * length, d.z * length}});
    }
    return rays;
}

// One walk's steps: a heading that turns a little each step at `speed` units
// a step, with `fall` added downwards (gravity folded into the step).
inline std::vector<Vec3> WalkSteps(int count, float speed, float fall, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<Vec3> steps;
    float heading = Uniform(rng, 0, 6.2831853f);
    for (int n = 0; n < count; ++n) {
        heading += Uniform(rng, -0.3f, 0.3f);
        steps.push_back({speed * std::cos(heading), -fall, speed * std::sin(heading)});
    }
    return steps;
}

}  // namespace level_workload
