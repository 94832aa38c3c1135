// Image decoding: real sample files, hand-made images of each kind, and a
// table of damaged or hostile inputs that must give null with a reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/image.h"
#include "tests/image_fixtures.h"

using fixtures::Bytes;
using fixtures::Gradient;

namespace {

// One pixel position, counted from 0, and the colour expected there.
struct Probe {
    int x, y;
    int r, g, b;
};

// Compares the first three bytes of a pixel, in the order red, green, blue. Alpha isn't looked at,
// so this serves three-channel images and would miss a wrong fourth byte.
void ExpectPixel(const TPixmap& p, const Probe& q, int tolerance) {
    const unsigned char* c = p.PixelPtr(q.x, q.y);
    const int rgb[3] = {c[0], c[1], c[2]};
    const int want[3] = {q.r, q.g, q.b};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(rgb[k], want[k], tolerance) << "pixel (" << q.x << ", " << q.y << ") channel " << k;
}

// Reference values read from the files with tools independent of ours (a
// by-hand BMP parse, ImageMagick for JPEG); JPEG decoders may differ by a
// little in their inverse transforms.
TEST(ImageDecoding, IrrlichtSampleMedia) {
    struct Case {
        const char* name;
        int width, height;
        int tolerance;
        std::vector<Probe> probes;
    };
    // The BMP cases demand exact bytes, since nothing is lost in decoding them. Several probes sit
    // on the last column or row, for example (86, 90) in the 87 x 91 image.
    const Case cases[] = {
        {"sydney.bmp", 308, 193, 0, {{250, 20, 0, 7, 11}, {30, 170, 19, 19, 19}, {0, 0, 75, 75, 75}}},
        {"particle.bmp", 87, 91, 0, {{43, 45, 255, 255, 162}, {10, 80, 4, 2, 1}, {86, 90, 0, 0, 0}}},
        {"wall.bmp", 256, 256, 0, {{0, 0, 120, 123, 128}, {0, 255, 121, 124, 125}, {128, 77, 110, 113, 120}}},
        {"irrlichtlogo.BMP", 88, 31, 0, {{87, 30, 8, 0, 8}, {40, 15, 115, 115, 115}}},
        {"stones.jpg", 128, 128, 3, {{0, 0, 53, 80, 91}, {127, 0, 67, 74, 67}, {100, 120, 166, 202, 218}}},
        {"wall.jpg", 512, 512, 3, {{0, 0, 135, 135, 97}, {64, 64, 194, 190, 161}, {100, 120, 242, 240, 192}}},
    };
    fixtures::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = fixtures::SampleMedium(c.name, dir.path());
        // GTEST_SKIP returns from the whole test, so one medium that can't be found also leaves
        // the remaining cases unchecked.
        if (path.empty()) GTEST_SKIP() << "Irrlicht sample media are not installed";
        std::string why;
        Ref<TPixmap> p = LoadImagePixels(path, &why);
        // This has to be an ASSERT: the lines after it dereference p, which is null when loading
        // failed.
        ASSERT_TRUE(p) << why;
        EXPECT_EQ(p->width, c.width);
        EXPECT_EQ(p->height, c.height);
        EXPECT_EQ(p->format, PF_RGB888);
        for (const Probe& q : c.probes) ExpectPixel(*p, q, c.tolerance);
    }
}

TEST(ImageDecoding, HandMadeImagesOfEachKind) {
    struct Case {
        const char* what;
        Bytes bytes;
        int width, height, format, tolerance;
        fixtures::PixelFn want;  // the colour each pixel decodes to
    };
    // JPEG is lossy: its cases are flat colours, compared within a tolerance.
    const auto flat = [](fixtures::Rgba c) { return [c](int, int) { return c; }; };
    const fixtures::Rgba colour{200, 40, 90, 255}, grey{77, 77, 77, 255};
    // Widths are chosen to exercise row handling: five RGB pixels take 15 bytes, which BMP pads to
    // 16. The one-component JPEG is made from (77, 0, 0) and must decode to (77, 77, 77), its
    // single sample spread over three channels.
    const Case cases[] = {
        {"PNG with alpha", fixtures::MakePNG(13, 7, Gradient, true), 13, 7, PF_RGBA8888, 0, Gradient},
        {"PNG without alpha", fixtures::MakePNG(13, 7, Gradient, false), 13, 7, PF_RGB888, 0, Gradient},
        {"BMP bottom-up, padded rows", fixtures::MakeBMP(5, 3, Gradient), 5, 3, PF_RGB888, 0, Gradient},
        {"BMP top-down", fixtures::MakeBMP(5, 3, Gradient, true), 5, 3, PF_RGB888, 0, Gradient},
        {"JPEG", fixtures::MakeJPEG(16, 16, flat(colour)), 16, 16, PF_RGB888, 4, flat(colour)},
        {"grey JPEG", fixtures::MakeJPEG(16, 8, flat({77, 0, 0, 255}), 1), 16, 8, PF_RGB888, 2, flat(grey)},
        {"progressive JPEG", fixtures::MakeJPEG(24, 16, flat(colour), 3, 95, true), 24, 16, PF_RGB888, 4,
         flat(colour)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        Ref<TPixmap> p = DecodeImage(c.bytes.data(), c.bytes.size(), &why);
        ASSERT_TRUE(p) << why;
        EXPECT_EQ(p->width, c.width);
        EXPECT_EQ(p->height, c.height);
        EXPECT_EQ(p->format, c.format);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const fixtures::Rgba want = c.want(x, y);
                const unsigned char* got = p->PixelPtr(x, y);
                // ASSERT stops at the first wrong pixel, so a broken decoder doesn't print a
                // failure for the whole image.
                ASSERT_NEAR(got[0], want.r, c.tolerance) << x << "," << y;
                ASSERT_NEAR(got[1], want.g, c.tolerance) << x << "," << y;
                ASSERT_NEAR(got[2], want.b, c.tolerance) << x << "," << y;
                // Only a four-channel pixmap has a fourth byte per pixel. In an RGB888 one, got[3]
                // would lie outside the pixel being checked.
                if (c.format == PF_RGBA8888) {
                    ASSERT_EQ(got[3], want.a) << x << "," << y;
                }
            }
        }
    }
}

// Writes a big-endian 32-bit value and refreshes the chunk's CRC, so only the
// size is wrong.
Bytes PngWithSize(std::uint32_t w, std::uint32_t h) {
    Bytes b = fixtures::MakePNG(4, 4, Gradient, false);
    auto put = [&](std::size_t at, std::uint32_t v) {
        // The highest byte goes first: 100000 is 0x000186A0 and is stored as 00 01 86 A0.
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
    };
    put(16, w);  // IHDR data starts after signature (8), length (4) and tag (4)
    put(20, h);
    // A PNG chunk's CRC covers its tag and data but not its length: 4 + 13 = 17 bytes from offset
    // 12, which puts the CRC itself at 29. With a stale CRC the image could be refused for its
    // checksum, and the size check would go untested.
    put(29, static_cast<std::uint32_t>(crc32(0, &b[12], 17)));
    return b;
}

// Rewrites the size in the baseline frame header, marker FF C0. After the marker come two length
// bytes and one precision byte, then height before width, each 16 bits with the high byte first:
// 60000 is 0xEA60, stored as EA 60. Larger values would lose their upper bits.
Bytes JpegWithSize(int w, int h) {
    Bytes b = fixtures::MakeJPEG(16, 16, Gradient);
    // The search starts behind the two-byte start marker, and its bound keeps the furthest write,
    // at i + 8, inside the buffer. If no FF C0 turns up, the bytes are returned unchanged.
    for (std::size_t i = 2; i + 9 < b.size(); ++i) {
        if (b[i] == 0xFF && b[i + 1] == 0xC0) {
            b[i + 5] = static_cast<unsigned char>(h >> 8);
            b[i + 6] = static_cast<unsigned char>(h);
            b[i + 7] = static_cast<unsigned char>(w >> 8);
            b[i + 8] = static_cast<unsigned char>(w);
            break;
        }
    }
    return b;
}

// Takes its input by value, so the caller's image stays whole and can be cut again. A keep beyond
// the size would append zeros instead of cutting.
Bytes Cut(Bytes b, std::size_t keep) {
    b.resize(keep);
    return b;
}

Bytes RandomBytes(std::size_t n, unsigned seed) {
    Bytes b(n);
    // A linear congruential generator on wrapping unsigned arithmetic. The same seed gives the
    // same bytes on each run, so a failure can be repeated.
    for (auto& c : b) c = static_cast<unsigned char>((seed = seed * 1103515245u + 12345u) >> 16);
    // Fixes the first byte to one that starts none of the PNG, JPEG or BMP signatures, whatever
    // the seed. It needs n to be at least 1.
    b[0] = 0x13;
    return b;
}

TEST(ImageDecoding, DamagedAndHostileBytesGiveNullWithAReason) {
    const Bytes png = fixtures::MakePNG(32, 32, Gradient, true);
    const Bytes jpeg = fixtures::MakeJPEG(64, 64, Gradient);
    const Bytes bmp = fixtures::MakeBMP(16, 16, Gradient);
    Bytes bmp_huge = bmp;
    // The BMP width is a little-endian 32-bit value at offset 18, so byte 20 holds its bits 16 to
    // 23 and the width becomes 8323088.
    bmp_huge[20] = 0x7f;  // width 0x7f0000 + 16
    // A compression value stb_image does not know, which it would take for
    // rows of zeros: 7768 x 7680 pixels "decoded" from a few bytes.
    Bytes bmp_unknown = bmp;
    const unsigned char unknown[] = {0x58, 0x1e, 0, 0, 0, 0x1e, 0, 0, 1, 0, 8, 0, 0x24, 0x85, 0, 0};
    // The 16 bytes replace the header from the width at offset 18 through the compression field,
    // which starts at 30.
    std::copy(std::begin(unknown), std::end(unknown), bmp_unknown.begin() + 18);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Each of these must give null, not a partly filled pixmap, even when a cut file still has a
    // readable header. The 16000 x 16000 claim would need 768,000,000 bytes at three per pixel.
    // The empty case passes size 0 and possibly a null data pointer.
    const Case cases[] = {
        {"empty", {}},
        {"random bytes", RandomBytes(4096, 7)},
        {"PNG signature only", Cut(png, 8)},
        {"PNG cut inside the header", Cut(png, 20)},
        {"PNG cut inside the pixels", Cut(png, png.size() / 2)},
        {"PNG claiming 100000 x 100000", PngWithSize(100000, 100000)},
        {"PNG claiming 16000 x 16000", PngWithSize(16000, 16000)},
        {"PNG claiming 0 x 4", PngWithSize(0, 4)},
        {"JPEG start marker only", Bytes{0xFF, 0xD8, 0xFF}},
        {"JPEG cut inside the header", Cut(jpeg, 100)},
        {"JPEG cut inside the scan", Cut(jpeg, jpeg.size() * 6 / 10)},
        {"JPEG claiming 60000 x 60000", JpegWithSize(60000, 60000)},
        {"CMYK JPEG", fixtures::MakeJPEG(8, 8, Gradient, 4)},
        {"BMP signature only", Bytes{'B', 'M'}},
        {"BMP cut inside the pixels", Cut(bmp, 100)},
        {"BMP claiming a huge width", bmp_huge},
        {"BMP with an unknown compression", bmp_unknown},
        {"BMP of depth 0", [&] { Bytes b = bmp; b[28] = 0; return b; }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new string for each case, so a reason left by the one before can't satisfy the check
        // below.
        std::string why;
        EXPECT_FALSE(DecodeImage(c.bytes.data(), c.bytes.size(), &why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(ImageDecoding, ReasonsNameTheFault) {
    const Bytes png = fixtures::MakePNG(32, 32, Gradient, true);
    const Bytes jpeg = fixtures::MakeJPEG(64, 64, Gradient);
    // The three calls share this string and the comparisons are exact, so each failure must
    // replace the previous reason, not add to it.
    std::string why;
    Bytes cut = Cut(png, png.size() / 2);
    DecodeImage(cut.data(), cut.size(), &why);
    EXPECT_EQ(why, "truncated PNG");
    cut = Cut(jpeg, jpeg.size() * 6 / 10);
    DecodeImage(cut.data(), cut.size(), &why);
    EXPECT_EQ(why, "truncated JPEG");
    Bytes cmyk = fixtures::MakeJPEG(8, 8, Gradient, 4);
    DecodeImage(cmyk.data(), cmyk.size(), &why);
    EXPECT_EQ(why, "CMYK JPEG is not supported");
}

TEST(ImageDecoding, OnlyRegularFilesAreRead) {
    fixtures::TempDir dir;
    fixtures::WriteFile(dir / "empty.png", {});
    fixtures::WriteFile(dir / "good.bmp", fixtures::MakeBMP(2, 2, Gradient));
    struct Case {
        std::string path;
        const char* reason;
    };
    // /dev/zero never ends, so the kind of file has to be checked before reading; a loader that
    // read to the end first would hang here.
    const Case cases[] = {
        {dir / "missing.png", "file not found"},
        {dir.path(), "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {dir / "empty.png", "empty file"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(LoadImagePixels(c.path, &why)) << c.path;
        EXPECT_EQ(why, c.reason) << c.path;
    }
    // The reason argument may be left out. This load also shows that the refusals above don't come
    // from the folder or from reading files as such.
    EXPECT_TRUE(LoadImagePixels(dir / "good.bmp"));
}

}  // namespace
