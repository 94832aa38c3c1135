// Writes the seed corpus: small valid images of each kind, in the shapes the
// decoders branch on (alpha or not, grey, progressive, padded rows,
// top-down rows), into DIR/jpeg, DIR/png, DIR/bmp and DIR/image.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/image_fixtures.h"

namespace {

fixtures::Bytes ProgressiveJPEG(int w, int h) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
    while (c.next_scanline < c.image_height) {
        for (int x = 0; x < w; ++x) {
            const fixtures::Rgba p = fixtures::Gradient(x, static_cast<int>(c.next_scanline));
            row[x * 3] = p.r;
            row[x * 3 + 1] = p.g;
            row[x * 3 + 2] = p.b;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    fixtures::Bytes out(mem, mem + size);
    jpeg_destroy_compress(&c);
    std::free(mem);
    return out;
}

}  // namespace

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
        {"jpeg", "progressive.jpg", ProgressiveJPEG(24, 16)},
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
