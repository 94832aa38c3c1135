// Pixmaps: creation limits, format conversion, windows, bilinear resampling
// and the colour key.
#include <gtest/gtest.h>

#include "platform/pixmap.h"

namespace {

Ref<TPixmap> Filled(int w, int h, int format, unsigned char (*value)(int x, int y, int c)) {
    Ref<TPixmap> p = TPixmap::Create(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < p->BytesPerPixel(); ++c) p->PixelPtr(x, y)[c] = value(x, y, c);
    return p;
}

TEST(Pixmap, CreateZeroesAndRefusesBadSizes) {
    Ref<TPixmap> p = TPixmap::Create(3, 2, PF_RGB888);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->pitch, 12);  // 9 bytes padded to 4
    for (int i = 0; i < p->pitch * p->height; ++i) EXPECT_EQ(p->pixels[i], 0);
    EXPECT_FALSE(TPixmap::Create(0, 5, PF_RGBA8888));
    EXPECT_FALSE(TPixmap::Create(5, -1, PF_RGBA8888));
    EXPECT_FALSE(TPixmap::Create(5, 5, 99));
    EXPECT_FALSE(TPixmap::Create(1 << 20, 1 << 20, PF_RGBA8888));
}

TEST(Pixmap, ConvertKeepsEveryChannelInPlace) {
    struct Case {
        int format;
        std::vector<unsigned char> bytes;  // one pixel
        unsigned char r, g, b, a;
    };
    const Case cases[] = {
        {PF_RGB888, {10, 20, 30}, 10, 20, 30, 255},
        {PF_BGR888, {30, 20, 10}, 10, 20, 30, 255},
        {PF_BGRA8888, {30, 20, 10, 40}, 10, 20, 30, 40},
        {PF_RGBA8888, {10, 20, 30, 40}, 10, 20, 30, 40},
        {PF_I8, {90}, 90, 90, 90, 255},
        {PF_A8, {70}, 255, 255, 255, 70},
    };
    for (const Case& c : cases) {
        Ref<TPixmap> p = TPixmap::Create(1, 1, c.format);
        std::copy(c.bytes.begin(), c.bytes.end(), p->pixels);
        Ref<TPixmap> q = p->Convert(PF_RGBA8888);
        ASSERT_TRUE(q);
        EXPECT_EQ(q->format, PF_RGBA8888);
        const unsigned char* d = q->pixels;
        EXPECT_EQ(d[0], c.r) << c.format;
        EXPECT_EQ(d[1], c.g) << c.format;
        EXPECT_EQ(d[2], c.b) << c.format;
        EXPECT_EQ(d[3], c.a) << c.format;
    }
}

TEST(Pixmap, WindowSharesPixelsAndStaysInside) {
    Ref<TPixmap> p = Filled(8, 4, PF_RGBA8888, [](int x, int y, int c) {
        return static_cast<unsigned char>(x * 10 + y + c * 100);
    });
    Ref<TPixmap> w = p->Window(2, 1, 3, 2);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->width, 3);
    EXPECT_EQ(w->pitch, p->pitch);
    EXPECT_EQ(w->PixelPtr(0, 0)[0], 21);
    EXPECT_EQ(w->PixelPtr(2, 1)[0], 42);
    w->PixelPtr(0, 0)[0] = 7;
    EXPECT_EQ(p->PixelPtr(2, 1)[0], 7);
    p = nullptr;  // the window keeps the pixels alive
    EXPECT_EQ(w->PixelPtr(0, 0)[0], 7);

    Ref<TPixmap> q = TPixmap::Create(8, 4, PF_RGBA8888);
    for (auto r : {std::array<int, 4>{6, 0, 3, 1}, {0, 3, 1, 2}, {-1, 0, 2, 2}, {0, 0, 0, 1}, {0, 0, 9, 1}})
        EXPECT_FALSE(q->Window(r[0], r[1], r[2], r[3])) << r[0] << "," << r[1] << " " << r[2] << "x" << r[3];
}

TEST(Pixmap, ResampleIsBilinear) {
    // Halving a 4 x 2 image averages each 2 x 2 block.
    Ref<TPixmap> p = Filled(4, 2, PF_RGBA8888, [](int x, int y, int) {
        return static_cast<unsigned char>(x * 40 + y * 100);
    });
    Ref<TPixmap> h = ResamplePixmap(*p, 2, 1);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->PixelPtr(0, 0)[0], 70);   // (0 + 40 + 100 + 140) / 4
    EXPECT_EQ(h->PixelPtr(1, 0)[3], 150);  // (80 + 120 + 180 + 220) / 4

    // Stretching a 2-pixel ramp keeps the ends and interpolates between.
    Ref<TPixmap> ramp = Filled(2, 1, PF_I8, [](int x, int, int) { return static_cast<unsigned char>(x * 200); });
    Ref<TPixmap> wide = ResamplePixmap(*ramp, 4, 1);
    const int expected[4] = {0, 50, 150, 200};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(wide->PixelPtr(x, 0)[0], expected[x]) << x;

    // A window resamples from its own pixels only.
    Ref<TPixmap> big = Filled(6, 6, PF_RGBA8888, [](int x, int, int) { return static_cast<unsigned char>(x < 3 ? 10 : 250); });
    Ref<TPixmap> left = ResamplePixmap(*big->Window(0, 0, 3, 3), 4, 4);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(left->PixelPtr(x, 3)[0], 10);
}

TEST(Pixmap, HalvingTakesEachBlockAtItsPlace) {
    // Mipmap levels halve each side (or keep a side of 1); the bilinear
    // sample then falls midway between pixels, so every channel of every
    // output pixel is the mean of the source pixels it covers, rounded half
    // up (a mean that truncated would drift darker level by level).
    auto value = [](int x, int y, int c) { return (x * 37 + y * 101 + c * 13) % 256; };
    const struct {
        int w, h, to_w, to_h;
    } shapes[] = {{8, 4, 4, 2}, {8, 1, 4, 1}, {1, 8, 1, 4}, {8, 2, 4, 1}, {2, 8, 1, 4}};
    for (int format : {PF_RGB888, PF_RGBA8888}) {
        for (const auto& shape : shapes) {
            Ref<TPixmap> p = TPixmap::Create(shape.w, shape.h, format);
            const int bpp = p->BytesPerPixel();
            for (int y = 0; y < shape.h; ++y)
                for (int x = 0; x < shape.w; ++x)
                    for (int c = 0; c < bpp; ++c) p->PixelPtr(x, y)[c] = static_cast<unsigned char>(value(x, y, c));
            Ref<TPixmap> half = ResamplePixmap(*p, shape.to_w, shape.to_h);
            ASSERT_TRUE(half);
            const int sx = shape.w / shape.to_w, sy = shape.h / shape.to_h;
            for (int y = 0; y < shape.to_h; ++y) {
                for (int x = 0; x < shape.to_w; ++x) {
                    for (int c = 0; c < bpp; ++c) {
                        int sum = 0;
                        for (int j = 0; j < sy; ++j)
                            for (int i = 0; i < sx; ++i) sum += value(x * sx + i, y * sy + j, c);
                        const int n = sx * sy;
                        ASSERT_EQ(half->PixelPtr(x, y)[c], (sum + n / 2) / n)
                            << shape.w << "x" << shape.h << " at " << x << "," << y << " channel " << c;
                    }
                }
            }
        }
    }
}

TEST(Pixmap, ColourKeyHidesTheKeyAndTakesTheNeighbourColour) {
    // A black pixel between red (200, 0, 0) and blue (0, 0, 100); a black
    // corner whose only non-black neighbours are those two and the top row.
    Ref<TPixmap> p = TPixmap::Create(3, 2, PF_RGB888);
    auto set = [&](int x, int y, int r, int g, int b) {
        unsigned char* c = p->PixelPtr(x, y);
        c[0] = static_cast<unsigned char>(r);
        c[1] = static_cast<unsigned char>(g);
        c[2] = static_cast<unsigned char>(b);
    };
    set(0, 0, 200, 0, 0);
    set(1, 0, 0, 0, 0);
    set(2, 0, 0, 0, 100);
    set(0, 1, 0, 0, 0);
    set(1, 1, 0, 0, 0);
    set(2, 1, 30, 60, 90);
    Ref<TPixmap> k = ColourKeyPixmap(*p, 0, 0, 0);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->format, PF_RGBA8888);
    const unsigned char* mid = k->PixelPtr(1, 0);
    // Non-black neighbours of (1, 0): (0, 0), (2, 0), (2, 1).
    EXPECT_EQ(mid[0], (200 + 0 + 30) / 3);
    EXPECT_EQ(mid[1], 60 / 3);
    EXPECT_EQ(mid[2], (100 + 90) / 3);
    EXPECT_EQ(mid[3], 0);
    EXPECT_EQ(k->PixelPtr(0, 1)[3], 0);
    EXPECT_EQ(k->PixelPtr(0, 1)[0], 200);  // only (0, 0) is a non-black neighbour
    EXPECT_EQ(k->PixelPtr(0, 0)[3], 255);
    EXPECT_EQ(k->PixelPtr(2, 1)[0], 30);
    EXPECT_EQ(k->PixelPtr(2, 1)[3], 255);
}

}  // namespace
