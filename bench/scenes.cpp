#include "bench/scenes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace bench {

const std::vector<SceneSetup>& AllScenes() {
    // Frame counts keep each run near a few seconds on llvmpipe. The warm-up
    // covers about the first second: until then the driver's allocations
    // have not settled (glibc's mmap threshold still adapting) and a program
    // that changes much state per draw runs up to 2.5 times slower.
    static const std::vector<SceneSetup> scenes = {
        {"many-1000", SceneKind::Many, 1000, 64, 64, 100, 300},
        {"many-5000", SceneKind::Many, 5000, 64, 64, 30, 120},
        {"many-20000", SceneKind::Many, 20000, 64, 64, 10, 40},
        {"static-1000", SceneKind::Static, 1000, 640, 480, 60, 200},
        {"static-20000", SceneKind::Static, 20000, 640, 480, 10, 40},
        {"static-100000", SceneKind::Static, 100000, 640, 480, 3, 12},
        {"demo", SceneKind::Demo, static_cast<int>(kDemoModels.size()), 640, 480, 60, 300},
    };
    return scenes;
}

const SceneSetup* FindScene(const std::string& name) {
    for (const SceneSetup& s : AllScenes())
        if (s.name == name) return &s;
    return nullptr;
}

const std::array<CubeVertex, 24> kCubeVertices = {{
    {-1, -1, -1, 0, 0, -1, 0, 1}, {-1, 1, -1, 0, 0, -1, 0, 0},
    {1, 1, -1, 0, 0, -1, 1, 0},   {1, -1, -1, 0, 0, -1, 1, 1},
    {-1, -1, 1, 0, 0, 1, 1, 1},   {-1, 1, 1, 0, 0, 1, 1, 0},
    {1, 1, 1, 0, 0, 1, 0, 0},     {1, -1, 1, 0, 0, 1, 0, 1},
    {-1, -1, 1, 0, -1, 0, 0, 1},  {-1, 1, 1, 0, 1, 0, 0, 0},
    {1, 1, 1, 0, 1, 0, 1, 0},     {1, -1, 1, 0, -1, 0, 1, 1},
    {-1, -1, -1, 0, -1, 0, 0, 0}, {-1, 1, -1, 0, 1, 0, 0, 1},
    {1, 1, -1, 0, 1, 0, 1, 1},    {1, -1, -1, 0, -1, 0, 1, 0},
    {-1, -1, 1, -1, 0, 0, 0, 1},  {-1, 1, 1, -1, 0, 0, 0, 0},
    {1, 1, 1, 1, 0, 0, 1, 0},     {1, -1, 1, 1, 0, 0, 1, 1},
    {-1, -1, -1, -1, 0, 0, 1, 1}, {-1, 1, -1, -1, 0, 0, 1, 0},
    {1, 1, -1, 1, 0, 0, 0, 0},    {1, -1, -1, 1, 0, 0, 0, 1},
}};

const std::array<std::uint16_t, 36> kCubeTriangles = {
    0,  1,  2,  0,  2,  3,  6,  5,  4,  7,  6,  4,  14, 13, 9,  10, 14, 9,
    8,  12, 15, 8,  15, 11, 22, 18, 19, 23, 22, 19, 16, 17, 21, 16, 21, 20,
};

Placement ManyCubePlacement(int index, int count) {
    // A cube-shaped block of cubes, spacing 3 (2.4 past 28 a side), its near
    // face 60 units away or as far as it takes to fit the view of a 4:3
    // window at zoom 1 (its view is 0.75 as high as deep) with a margin.
    int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(count))));
    const float spacing = side > 28 ? 2.4f : 3.0f;
    int ix = index % side;
    int iy = (index / side) % side;
    int iz = index / (side * side);
    float half = (side - 1) * spacing * 0.5f;
    const float near_face = std::max(60.0f, (half + 2) / 0.7f);
    Placement p;
    p.x = ix * spacing - half;
    p.y = iy * spacing - half;
    p.z = near_face + iz * spacing;
    p.pitch = static_cast<float>((index * 37) % 360);
    p.yaw = static_cast<float>((index * 53) % 360);
    p.roll = 0.0f;
    return p;
}

float VerticalFovDegrees(int width, int height) {
    return static_cast<float>(2.0 * std::atan(static_cast<double>(height) / width) * 180.0 / M_PI);
}

std::vector<std::uint8_t> CheckerPixelsRGB() {
    std::vector<std::uint8_t> rgb(kCheckerSize * kCheckerSize * 3);
    for (int y = 0; y < kCheckerSize; ++y)
        for (int x = 0; x < kCheckerSize; ++x) {
            bool light = ((x / 8) + (y / 8)) % 2 == 0;
            std::uint8_t* p = &rgb[(y * kCheckerSize + x) * 3];
            p[0] = light ? 240 : 60;
            p[1] = light ? 220 : 90;
            p[2] = light ? 160 : 200;
        }
    return rgb;
}

static void PutLE(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::string WriteCheckerBMP(const std::string& dir) {
    const std::uint32_t row = kCheckerSize * 3;  // already a multiple of 4
    const std::uint32_t data = row * kCheckerSize;
    std::vector<std::uint8_t> bmp;
    bmp.push_back('B');
    bmp.push_back('M');
    PutLE(bmp, 54 + data, 4);
    PutLE(bmp, 0, 4);
    PutLE(bmp, 54, 4);
    PutLE(bmp, 40, 4);
    PutLE(bmp, kCheckerSize, 4);
    PutLE(bmp, kCheckerSize, 4);  // positive height: rows bottom to top
    PutLE(bmp, 1, 2);
    PutLE(bmp, 24, 2);
    PutLE(bmp, 0, 4);
    PutLE(bmp, data, 4);
    PutLE(bmp, 2835, 4);
    PutLE(bmp, 2835, 4);
    PutLE(bmp, 0, 4);
    PutLE(bmp, 0, 4);
    std::vector<std::uint8_t> rgb = CheckerPixelsRGB();
    for (int y = kCheckerSize - 1; y >= 0; --y)
        for (int x = 0; x < kCheckerSize; ++x) {
            const std::uint8_t* p = &rgb[(y * kCheckerSize + x) * 3];
            bmp.push_back(p[2]);
            bmp.push_back(p[1]);
            bmp.push_back(p[0]);
        }
    std::string path = dir + "/checker.bmp";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write '" + path + "'");
    bool ok = std::fwrite(bmp.data(), 1, bmp.size(), f) == bmp.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) throw std::runtime_error("cannot write '" + path + "'");
    return path;
}

// dwarf.x and bird.b3d are not among Debian's media; the rest keeps the
// demonstration's positions, skins and rates.
const std::array<DemoModel, 6> kDemoModels = {{
    {"20kdm2.bsp", -1370, -130, -1400, nullptr, 30},
    {"sydney.md2", -20, 0, -60, "sydney.bmp", 70},
    {"faerie.md2", -70, 0, -30, "faerie2.bmp", 30},
    {"faerie.md2", -70, 0, -45, "faerie2.bmp", 55},
    {"faerie.md2", -70, 0, -60, "faerie2.bmp", 70},
    {"faerie.md2", -70, 0, -75, "faerie2.bmp", 95},
}};

}  // namespace bench
