// Writes the seed corpus: small valid images of each kind, in the shapes the
// decoders branch on (alpha or not, grey, progressive, padded rows,
// top-down rows), into DIR/jpeg, DIR/png, DIR/bmp and DIR/image; and small
// models into DIR/b3d (nested meshes, brushes, colours, texture sets, bones
// with keys) and DIR/md2 (frames, shared texture coordinates).
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/image_fixtures.h"
#include "tests/unit/b3d_file_builder.h"
#include "tests/unit/md2_fixture.h"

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

    fs::create_directories(root / "b3d");
    fs::create_directories(root / "md2");
    {
        B3DFileBuilder b;
        b.Begin("BRUS").Int(1).Str("red").Floats({1, 0, 0, 1, 0.5f}).Int(1).Int(0).Int(-1).End();
        b.Node("root", {1, 2, 3}, {1, 1, 1}, {0.7f, 0, 0.7f, 0}).OpenMesh(0);
        b.Begin("VRTS").Int(3).Int(2).Int(2);
        for (int v = 0; v < 4; ++v)
            b.Floats({float(v & 1), float(v >> 1), 0, 0, 0, 1, 1, 1, 1, 1, float(v), 0, 0, float(v)});
        b.End().Tris(0, {0, 1, 2}).Tris(-1, {1, 3, 2}).End();
        b.Anim(4).Node("bone").Bone({{0, 1}, {1, 0.5f}, {2, 0.25f}}).Keys(7, {{0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0},
                                                                       {4, 1, 0, 0, 1, 1, 1, 0, 1, 0, 0}});
        b.Node("child").Bone({{3, 1}}).End().End();
        b.Node("plain", {5, 0, 0}).OpenMesh().Vrts({0, 0, 0, 1, 0, 0, 0, 1, 0}).Tris(-1, {0, 1, 2});
        WriteFileBytes((root / "b3d" / "animated.b3d").string(), b.Bytes());
        B3DFileBuilder empty;
        empty.Node("a").Node("b").Mesh().End().End().Node("top").Mesh();
        WriteFileBytes((root / "b3d" / "nodes.b3d").string(), empty.Bytes());
    }
    {
        Md2Model m;
        m.tex_coords = {{0, 0}, {32, 16}, {63, 31}};
        m.tris = {{0, 1, 2, 0, 1, 2}, {2, 1, 3, 2, 1, 0}};
        for (int f = 0; f < 3; ++f) {
            Md2Frame frame;
            frame.name = "run" + std::to_string(f);
            frame.verts = {{0, 0, 0, 0}, {9, 0, uint8_t(f), 1}, {0, 9, 0, 2}, {9, 9, 9, 161}};
            m.frames.push_back(frame);
        }
        fixtures::WriteFile((root / "md2" / "three_frames.md2").string(), m.Bytes());
    }
    // Real models, when Irrlicht's sample media are installed.
    fixtures::SampleMedium("ninja.b3d", (root / "b3d").string());
    fixtures::SampleMedium("gun.md2", (root / "md2").string());
    return 0;
}
