// Time of c_smooth_normals on one surface of growing size: a height field of
// n x n quads over shared vertices, the largest a surface's 16-bit indices
// allow being 255 x 255 (130,050 triangles). The time per triangle stays
// flat where the linear-time matching decides; on the largest fields the
// heights chain within the tolerance, so the ordered map decides them, at
// its log n a corner. Matching every vertex against every other would grow
// with n squared.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/mesh/smooth_normals.h"

namespace {

using Smoother = void (*)(int, int, const uint16_t*, const float*, float*);

double BestMs(Smoother smooth, int tri_count, int vert_count, const std::vector<uint16_t>& tris,
              const std::vector<float>& coords, std::vector<float>& normals) {
    double best = 1e30;
    for (int rep = 0; rep < 5; ++rep) {
        const auto t0 = std::chrono::steady_clock::now();
        smooth(tri_count, vert_count, tris.data(), coords.data(), normals.data());
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (ms < best) best = ms;
    }
    return best;
}

}  // namespace

// Beside c_smooth_normals, the ordered map alone (c_smooth_normals_ordered):
// what the linear-time matching saves.
int main() {
    std::printf("%10s %10s %10s %12s %10s %12s\n", "triangles", "vertices", "ms", "ns/triangle", "map_ms",
                "map/linear");
    for (int n : {16, 32, 64, 128, 224, 255}) {
        const int side = n + 1;
        std::vector<float> coords;
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j)
                coords.insert(coords.end(), {float(i), std::sin(i * 0.1f) * std::cos(j * 0.1f), float(j)});
        std::vector<uint16_t> tris;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                const int a = i * side + j, b = a + 1, c = a + side + 1, d = a + side;
                for (int v : {a, b, c, a, c, d}) tris.push_back(uint16_t(v));
            }
        }
        const int tri_count = int(tris.size() / 3), vert_count = side * side;
        std::vector<float> normals(coords.size());
        const double linear = BestMs(c_smooth_normals, tri_count, vert_count, tris, coords, normals);
        const double map = BestMs(c_smooth_normals_ordered, tri_count, vert_count, tris, coords, normals);
        std::printf("%10d %10d %10.2f %12.1f %10.2f %12.2f\n", tri_count, vert_count, linear,
                    linear * 1e6 / tri_count, map, map / linear);
    }
    return 0;
}
