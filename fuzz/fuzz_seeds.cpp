// Writes the seed corpus: small valid images of each kind, in the shapes the
// decoders branch on (alpha or not, grey, progressive, padded rows,
// top-down rows), into DIR/jpeg, DIR/png, DIR/bmp and DIR/image.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/image_fixtures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path root = argv[1];
    using fixtures::Gradient;
    const struct {
        const char* kind;
        const char* name;
        fixtures::Bytes bytes;
    } seeds[] = {
        {"jpeg", "rgb.jpg", fixtures::MakeJPEG(16, 8, Gradient)},
        {"jpeg", "grey.jpg", fixtures::MakeJPEG(9, 7, Gradient, 1)},
        {"jpeg", "progressive.jpg", fixtures::MakeJPEG(24, 16, Gradient, 3, 75, true)},
        {"png", "rgba.png", fixtures::MakePNG(7, 5, Gradient, true)},
        {"png", "rgb.png", fixtures::MakePNG(16, 4, Gradient, false)},
        {"bmp", "bottom_up.bmp", fixtures::MakeBMP(5, 3, Gradient)},
        {"bmp", "top_down.bmp", fixtures::MakeBMP(4, 4, Gradient, true)},
    };
    for (const char* kind : {"jpeg", "png", "bmp", "image"}) fs::create_directories(root / kind);
    for (const auto& s : seeds) {
        fixtures::WriteFile((root / s.kind / s.name).string(), s.bytes);
        fixtures::WriteFile((root / "image" / s.name).string(), s.bytes);
    }
    // A real palette BMP, when Irrlicht's sample media are installed.
    for (const char* kind : {"bmp", "image"}) fixtures::SampleMedium("irrlichtlogo.BMP", (root / kind).string());
    return 0;
}
