// TPixmap: a rectangle of pixels in one of a few byte layouts.
//
// Pixels live in shared storage, so a window into a pixmap (an animation cell,
// a cube face) is a pixmap of its own that reads the parent's bytes in place:
// `pitch` is the parent's row length in bytes. Every size is checked before
// anything is allocated, because image sizes come from files.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/object.h"

// Pixel formats. RGBA8888 is the engine's working format for textures.
enum PixmapFormat : int {
    PF_I8 = 1,        // one byte of intensity
    PF_A8 = 2,        // one byte of alpha
    PF_RGB888 = 3,
    PF_BGR888 = 4,
    PF_BGRA8888 = 5,
    PF_RGBA8888 = 6,
};

// Bytes per pixel of a format; 0 for a format that does not exist.
int BytesPerPixel(int format);
// Whether a format carries an alpha channel.
bool FormatHasAlpha(int format);

// Largest image side a decoder accepts, and the largest area any pixmap may
// have. Image headers are outside input, so anything larger is refused before
// a byte is allocated.
constexpr int kMaxPixmapSide = 16384;
constexpr long long kMaxPixmapPixels = 64LL * 1024 * 1024;

class TPixmap : public RefCounted {
public:
    int width = 0;
    int height = 0;
    int pitch = 0;   // bytes from one row to the next
    int format = 0;
    unsigned char* pixels = nullptr;  // first byte of row 0 (top row)

    // A new pixmap with rows padded to `align` bytes (1, 2, 4 or 8), its
    // pixels zeroed. Null when a side is not positive, the area is above
    // kMaxPixmapPixels, or the format is unknown.
    static Ref<TPixmap> Create(int width, int height, int format, int align = 4);

    // A copy in another format (a copy even when the format is the same).
    Ref<TPixmap> Convert(int format) const;

    // A pixmap sharing this one's pixels for the given rectangle, or null when
    // the rectangle is empty or not wholly inside.
    Ref<TPixmap> Window(int x, int y, int width, int height) const;

    // Address of pixel (x, y); the caller keeps x and y inside.
    unsigned char* PixelPtr(int x, int y) const {
        return pixels + static_cast<std::ptrdiff_t>(y) * pitch +
               static_cast<std::ptrdiff_t>(x) * ::BytesPerPixel(format);
    }

    // Bytes per pixel of this pixmap's format.
    int BytesPerPixel() const { return ::BytesPerPixel(format); }

private:
    std::shared_ptr<std::vector<unsigned char>> storage_;
};

// A bilinear resample to width x height, same format. Null for sizes that
// Create refuses.
Ref<TPixmap> ResamplePixmap(const TPixmap& pixmap, int width, int height);

// An RGBA8888 copy in which pixels of colour (r, g, b) get alpha 0 and take the
// mean colour of their other neighbours (so filtering does not bleed the key
// colour into edges), and every other pixel gets alpha 255.
Ref<TPixmap> ColourKeyPixmap(const TPixmap& pixmap, int r, int g, int b);
