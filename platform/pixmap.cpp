/*
 * Creates pixel buffers and derives new ones from them: format conversion, sub-rectangles,
 * resizing and colour keying. Buffers are made in Create, which checks format and size and returns
 * null on refusal, a result the other functions pass on. Conversion goes pixel by pixel through a
 * common RGBA value, with shortcuts for equal formats and for RGB to RGBA. Window is the exception
 * to copying: it shares the source's storage, so a write through either shows in both.
 */
#include "platform/pixmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int BytesPerPixel(int format) {
    switch (format) {
    case PF_I8:
    case PF_A8: return 1;
    case PF_RGB888:
    case PF_BGR888: return 3;
    case PF_BGRA8888:
    case PF_RGBA8888: return 4;
    // 0 marks an unknown format, which Create refuses.
    default: return 0;
    }
}

bool FormatHasAlpha(int format) {
    return format == PF_A8 || format == PF_BGRA8888 || format == PF_RGBA8888;
}

Ref<TPixmap> TPixmap::Create(int width, int height, int format, int align) {
    const int bpp = ::BytesPerPixel(format);
    if (bpp == 0 || width <= 0 || height <= 0) return nullptr;
    if (static_cast<long long>(width) * height > kMaxPixmapPixels) return nullptr;
    if (align != 1 && align != 2 && align != 4 && align != 8) align = 4;

    // Rounds the row up to a multiple of align: 3 RGB pixels are 9 bytes, and with align 4 the
    // pitch is (9 + 3) / 4 * 4 = 12.
    const int pitch = (width * bpp + align - 1) / align * align;
    Ref<TPixmap> p(new TPixmap);
    p->width = width;
    p->height = height;
    p->format = format;
    p->pitch = pitch;
    p->storage_ = std::make_shared<std::vector<unsigned char>>(
        static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height), 0);
    p->pixels = p->storage_->data();
    return p;
}

namespace {

struct Rgba {
    unsigned char r, g, b, a;
};

Rgba ReadPixel(const unsigned char* s, int format) {
    switch (format) {
    case PF_I8: return {s[0], s[0], s[0], 255};
    // An alpha-only pixel reads as white, so converting it to a colour format keeps the shape in
    // alpha alone.
    case PF_A8: return {255, 255, 255, s[0]};
    case PF_RGB888: return {s[0], s[1], s[2], 255};
    case PF_BGR888: return {s[2], s[1], s[0], 255};
    case PF_BGRA8888: return {s[2], s[1], s[0], s[3]};
    default: return {s[0], s[1], s[2], s[3]};
    }
}

void WritePixel(unsigned char* d, int format, Rgba c) {
    switch (format) {
    // A plain mean of the channels; alpha is dropped. (30, 60, 90) gives 60.
    case PF_I8: d[0] = static_cast<unsigned char>((c.r + c.g + c.b) / 3); break;
    case PF_A8: d[0] = c.a; break;
    case PF_RGB888: d[0] = c.r; d[1] = c.g; d[2] = c.b; break;
    case PF_BGR888: d[0] = c.b; d[1] = c.g; d[2] = c.r; break;
    case PF_BGRA8888: d[0] = c.b; d[1] = c.g; d[2] = c.r; d[3] = c.a; break;
    default: d[0] = c.r; d[1] = c.g; d[2] = c.b; d[3] = c.a; break;
    }
}

}  // namespace

Ref<TPixmap> TPixmap::Convert(int to) const {
    Ref<TPixmap> out = Create(width, height, to);
    if (!out) return nullptr;
    const int sb = BytesPerPixel(), db = out->BytesPerPixel();
    // Rows are handled one at a time because the two pitches can differ, for instance when this
    // pixmap is a window and keeps its parent's pitch.
    for (int y = 0; y < height; ++y) {
        const unsigned char* s = PixelPtr(0, y);
        unsigned char* d = out->PixelPtr(0, y);
        if (to == format) {
            std::memcpy(d, s, static_cast<std::size_t>(width) * sb);
            continue;
        }
        // Every decoded JPEG takes this way to the texture format: a plain
        // loop the compiler can vectorise, same bytes as the general one.
        if (format == PF_RGB888 && to == PF_RGBA8888) {
            for (int x = 0; x < width; ++x, s += 3, d += 4) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                d[3] = 255;
            }
            continue;
        }
        for (int x = 0; x < width; ++x, s += sb, d += db) WritePixel(d, to, ReadPixel(s, format));
    }
    return out;
}

Ref<TPixmap> TPixmap::Window(int x, int y, int w, int h) const {
    if (w <= 0 || h <= 0 || x < 0 || y < 0) return nullptr;
    // Written as a subtraction because x + w could overflow an int.
    if (x > width - w || y > height - h) return nullptr;
    Ref<TPixmap> p(new TPixmap);
    p->width = w;
    p->height = h;
    p->format = format;
    p->pitch = pitch;
    // Sharing ownership keeps the pixels alive after the source pixmap is gone.
    p->storage_ = storage_;
    p->pixels = PixelPtr(x, y);
    return p;
}

namespace {

// Each side halved or kept, as every mipmap level after the first is made:
// the bilinear sample at a destination pixel's centre then falls exactly
// between two source pixels (or on one), and its float sum, exact in every
// step, rounds as this integer mean does.
bool HalvesOrKeepsEachSide(const TPixmap& src, int width, int height) {
    return (width * 2 == src.width || width == src.width) && (height * 2 == src.height || height == src.height);
}

void HalveInto(const TPixmap& src, TPixmap& out) {
    const int bpp = src.BytesPerPixel();
    // On a side that is kept the step is 0, so the same pixel is summed twice and the divisor can
    // stay 4 in every case.
    const int step_x = out.width == src.width ? 0 : bpp;
    const bool halve_y = out.height != src.height;
    for (int y = 0; y < out.height; ++y) {
        const unsigned char* r0 = src.PixelPtr(0, halve_y ? 2 * y : y);
        const unsigned char* r1 = halve_y ? src.PixelPtr(0, 2 * y + 1) : r0;
        unsigned char* d = out.PixelPtr(0, y);
        for (int x = 0; x < out.width; ++x, d += bpp) {
            const int a = (step_x ? 2 * x : x) * bpp;
            for (int c = 0; c < bpp; ++c) {
                const int sum = r0[a + c] + r0[a + step_x + c] + r1[a + c] + r1[a + step_x + c];
                // Adding 2 before the shift rounds to nearest, halves up: 10, 11, 12 and 14 sum to
                // 47, and 49 >> 2 is 12.
                d[c] = static_cast<unsigned char>((sum + 2) >> 2);
            }
        }
    }
}

}  // namespace

Ref<TPixmap> ResamplePixmap(const TPixmap& src, int width, int height) {
    Ref<TPixmap> out = TPixmap::Create(width, height, src.format);
    if (!out || src.width <= 0 || src.height <= 0) return nullptr;
    if (HalvesOrKeepsEachSide(src, width, height)) {
        HalveInto(src, *out);
        return out;
    }
    const int bpp = src.BytesPerPixel();

    // Sample at destination pixel centres mapped into the source, so that
    // halving averages pairs of pixels and the image does not shift.
    struct Tap {
        int i0, i1;
        float f;
    };
    auto taps = [](int dst, int srcn) {
        std::vector<Tap> t(static_cast<std::size_t>(dst));
        const float scale = static_cast<float>(srcn) / static_cast<float>(dst);
        for (int i = 0; i < dst; ++i) {
            // Enlarging 2 to 4 has scale 0.5: pixel 1 maps to 1.5 * 0.5 - 0.5 = 0.25, a quarter of
            // the way from source 0 to 1.
            float s = (static_cast<float>(i) + 0.5f) * scale - 0.5f;
            // Pixel 0 of that case maps to -0.25 and pixel 3 to 1.25; clamping them to 0 and 1
            // repeats the edge instead of reading outside.
            s = std::clamp(s, 0.0f, static_cast<float>(srcn - 1));
            const int i0 = static_cast<int>(s);
            t[i] = {i0, std::min(i0 + 1, srcn - 1), s - static_cast<float>(i0)};
        }
        return t;
    };
    const std::vector<Tap> tx = taps(width, src.width), ty = taps(height, src.height);

    for (int y = 0; y < height; ++y) {
        const unsigned char* r0 = src.PixelPtr(0, ty[y].i0);
        const unsigned char* r1 = src.PixelPtr(0, ty[y].i1);
        const float fy = ty[y].f;
        unsigned char* d = out->PixelPtr(0, y);
        for (int x = 0; x < width; ++x, d += bpp) {
            const int a = tx[x].i0 * bpp, b = tx[x].i1 * bpp;
            const float fx = tx[x].f;
            for (int c = 0; c < bpp; ++c) {
                const float top = r0[a + c] + (r0[b + c] - r0[a + c]) * fx;
                const float bottom = r1[a + c] + (r1[b + c] - r1[a + c]) * fx;
                const float v = top + (bottom - top) * fy;
                d[c] = static_cast<unsigned char>(std::clamp(v + 0.5f, 0.0f, 255.0f));
            }
        }
    }
    return out;
}

Ref<TPixmap> ColourKeyPixmap(const TPixmap& src, int r, int g, int b) {
    Ref<TPixmap> out = src.Convert(PF_RGBA8888);
    if (!out) return nullptr;
    const int w = out->width, h = out->height;
    // Alpha plays no part, and a key component outside 0 to 255 matches nothing.
    auto is_key = [&](const unsigned char* p) { return p[0] == r && p[1] == g && p[2] == b; };

    // Decide the key from the unmodified colours, then write.
    std::vector<unsigned char> key(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) key[static_cast<std::size_t>(y) * w + x] = is_key(out->PixelPtr(x, y));

    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = out->PixelPtr(x, y);
            if (!key[static_cast<std::size_t>(y) * w + x]) {
                // Any alpha the source had is replaced: pixels off the key become fully opaque.
                p[3] = 255;
                continue;
            }
            int sum[3] = {0, 0, 0}, n = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    // Keyed neighbours are left out, so colours filled in earlier in this loop
                    // never feed later ones.
                    if (key[static_cast<std::size_t>(ny) * w + nx]) continue;
                    const unsigned char* q = out->PixelPtr(nx, ny);
                    sum[0] += q[0];
                    sum[1] += q[1];
                    sum[2] += q[2];
                    ++n;
                }
            }
            // A keyed pixel at the edge takes its neighbours' mean colour, so filtering across the
            // edge blends in that mean rather than the key colour. Reds of 200 and 101 give 301 /
            // 2 = 150. With no such neighbour the key colour stays, hidden by alpha 0.
            if (n > 0)
                for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>(sum[c] / n);
            p[3] = 0;
        }
    }
    return out;
}
