// BMP through stb_image, built here with only its BMP reader.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/image.h"

#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
// Makes stb_image itself refuse any side longer than a pixmap may have, besides the checks below.
#define STBI_MAX_DIMENSIONS kMaxPixmapSide
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

// BMP fields are little-endian and may sit unaligned, so the value is built byte by byte. The top
// byte is widened to unsigned first, since shifting 0x80 or more by 24 would not fit an int.
std::uint32_t U32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint32_t U16(const unsigned char* p) { return p[0] | (p[1] << 8); }

// What stb_image does not check for us. It reads zeros past the end of the
// data and takes any compression value it does not know for uncompressed
// rows, so a small file could claim a large image and be "decoded" from
// nothing. Returns the reason for refusing the header, or "".
std::string HeaderFault(const unsigned char* data, std::size_t size) {
    // A 12-byte header ends at 14 + 12 = 26, so the fields read before the else branch are all
    // present.
    if (size < 26) return "truncated BMP";
    const std::uint32_t offset = U32(data + 10);
    const std::uint32_t header = U32(data + 14);
    long long width, height, bpp, compression = 0;
    if (header == 12) {
        width = U16(data + 18);
        height = U16(data + 20);
        bpp = U16(data + 24);
    } else {
        if (size < 34) return "truncated BMP";
        width = static_cast<std::int32_t>(U32(data + 18));
        // Signed here, because a negative height marks rows stored top to bottom.
        height = static_cast<std::int32_t>(U32(data + 22));
        bpp = U16(data + 28);
        compression = U32(data + 30);
    }
    if (compression != 0 && compression != 3) return "unsupported BMP compression";
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return "unsupported BMP depth";
    // The height is held in 64 bits, so even -2147483648 can be negated.
    if (height < 0) height = -height;
    if (width <= 0 || height <= 0 || width > kMaxPixmapSide || height > kMaxPixmapSide ||
        width * height > kMaxPixmapPixels)
        return "BMP size " + std::to_string(width) + " x " + std::to_string(height) + " is too large";
    // Rows are padded to whole 32-bit words: 3 pixels of 24 bits make 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes.
    const long long stride = (width * bpp + 31) / 32 * 4;
    if (static_cast<long long>(offset) + stride * height > static_cast<long long>(size))
        return "truncated BMP";
    return "";
}

}  // namespace

Ref<TPixmap> DecodeBMP(const unsigned char* data, std::size_t size, std::string* why) {
    auto fail = [&](const std::string& reason) -> Ref<TPixmap> {
        if (why) *why = reason;
        return nullptr;
    };
    if (size < 2 || data[0] != 'B' || data[1] != 'M') return fail("not a BMP");
    // stb_image takes the length as an int, so a larger size must be turned away before the cast.
    if (size > static_cast<std::size_t>(INT_MAX)) return fail("BMP file is too large");
    const int length = static_cast<int>(size);

    const std::string fault = HeaderFault(data, size);
    if (!fault.empty()) return fail(fault);

    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &n)) {
        const char* reason = stbi_failure_reason();
        return fail(std::string("bad BMP (") + (reason ? reason : "unreadable header") + ")");
    }
    if (h < 0) h = -h;  // top-down files report their height negated
    if (w <= 0 || h <= 0 || w > kMaxPixmapSide || h > kMaxPixmapSide ||
        static_cast<long long>(w) * h > kMaxPixmapPixels)
        return fail("BMP size " + std::to_string(w) + " x " + std::to_string(h) + " is too large");

    // The 0 asks for the file's own channel count, which n then reports: 3 for RGB, 4 with alpha.
    unsigned char* rgb = stbi_load_from_memory(data, length, &w, &h, &n, 0);
    if (!rgb) {
        const char* reason = stbi_failure_reason();
        return fail(std::string("bad BMP (") + (reason ? reason : "unreadable") + ")");
    }
    if (n != 3 && n != 4) {
        stbi_image_free(rgb);
        return fail("unsupported BMP layout");
    }
    Ref<TPixmap> out = TPixmap::Create(w, h, n == 4 ? PF_RGBA8888 : PF_RGB888);
    if (!out) {
        stbi_image_free(rgb);
        return fail("out of memory for BMP");
    }
    const std::size_t row = static_cast<std::size_t>(w) * n;
    // stb_image packs rows tightly while the pixmap may pad them: 3 RGB pixels are 9 bytes here
    // but may take 12 there. Hence one copy a row.
    for (int y = 0; y < h; ++y) std::memcpy(out->PixelPtr(0, y), rgb + row * y, row);
    stbi_image_free(rgb);
    return out;
}
