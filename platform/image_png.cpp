// PNG through libpng's simplified reader, which reports errors through the
// image's message rather than a long jump, so no C++ object is ever skipped.
#include <png.h>

#include <cstring>

#include "platform/image.h"

namespace {

bool Fail(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return false;
}

// Turns libpng's message into the reason the caller sees, folding its various wordings for data
// that ends early into one.
std::string Reason(const png_image& image) {
    const std::string msg = image.message;
    // libpng says "Read Error" (or names a short chunk) when the bytes end early.
    if (msg.find("Read Error") != std::string::npos || msg.find("beyond end") != std::string::npos || msg.find("Not enough") != std::string::npos ||
        msg.find("too short") != std::string::npos || msg.find("truncated") != std::string::npos)
        return "truncated PNG";
    return "bad PNG (" + msg + ")";
}

}  // namespace

Ref<TPixmap> DecodePNG(const unsigned char* data, std::size_t size, std::string* why) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) {
        Fail(why, "not a PNG");
        return nullptr;
    }

    png_image image;
    // libpng needs the struct zeroed and the version set before the first call; png_image_free
    // also relies on it, as a null control pointer means nothing to free.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // Reads only the header, so the size is checked before any pixel memory is taken.
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        Fail(why, Reason(image));
        png_image_free(&image);
        return nullptr;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxPixmapSide ||
        image.height > kMaxPixmapSide ||
        static_cast<long long>(image.width) * image.height > kMaxPixmapPixels) {
        Fail(why, "PNG size " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                      " is too large");
        png_image_free(&image);
        return nullptr;
    }

    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // Setting the format asks libpng to convert: palette, grey and 16-bit images all come out as
    // 8-bit RGB or RGBA.
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    Ref<TPixmap> out = TPixmap::Create(static_cast<int>(image.width), static_cast<int>(image.height),
                                       alpha ? PF_RGBA8888 : PF_RGB888);
    if (!out) {
        Fail(why, "out of memory for PNG");
        png_image_free(&image);
        return nullptr;
    }
    // The stride counts components, which are one byte in these formats, so the pitch in bytes
    // fits. No background is needed because alpha is kept when present, and no colour map because
    // the output is not indexed.
    if (!png_image_finish_read(&image, nullptr, out->pixels, out->pitch, nullptr)) {
        Fail(why, Reason(image));
        png_image_free(&image);
        return nullptr;
    }
    png_image_free(&image);
    return out;
}
