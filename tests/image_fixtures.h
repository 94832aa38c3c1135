// Small images made in test code (PNG, JPEG, BMP bytes), temporary folders,
// and Irrlicht's sample media unpacked at run time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

namespace fixtures {

using Bytes = std::vector<unsigned char>;
// One pixel as the makers below ask for it. MakeJPEG takes the fields purely by position, so r, g,
// b, a stand for C, M, Y, K with four components, and only r is used with one.
struct Rgba {
    unsigned char r, g, b, a;
};
using PixelFn = std::function<Rgba(int x, int y)>;

// A colour that differs in every channel at every place, so a swapped
// channel, a flipped row or a shifted column shows.
inline Rgba Gradient(int x, int y) {
    // The casts wrap modulo 256: x = 40 gives 283 for red, stored as 27.
    return {static_cast<unsigned char>(x * 7 + 3), static_cast<unsigned char>(y * 11 + 5),
            static_cast<unsigned char>((x + y) * 3 + 1), static_cast<unsigned char>(255 - x)};
}

inline Bytes MakePNG(int w, int h, const PixelFn& px, bool alpha) {
    png_image image;
    // libpng's simplified API needs the struct zeroed, its opaque pointer above all, before the
    // version and format are filled in.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    const int n = alpha ? 4 : 3;
    Bytes raw(static_cast<std::size_t>(w) * h * n);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = px(x, y);
            // Rows are packed without padding, which the row stride of 0 below tells libpng. With
            // w = 4 and n = 3, pixel (2, 1) starts at (4 + 2) * 3 = 18.
            unsigned char* p = &raw[(static_cast<std::size_t>(y) * w + x) * n];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            if (alpha) p[3] = c.a;
        }
    png_alloc_size_t size = 0;
    // With a null buffer this call only works out the size needed. The second call encodes, taking
    // size as the capacity and leaving the bytes written in it, hence the final resize.
    png_image_write_to_memory(&image, nullptr, &size, 0, raw.data(), 0, nullptr);
    Bytes out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, raw.data(), 0, nullptr);
    out.resize(size);
    return out;
}

// Baseline JPEG (progressive when asked); `components` 1 (grey), 3 (RGB) or
// 4 (CMYK).
inline Bytes MakeJPEG(int w, int h, const PixelFn& px, int components = 3, int quality = 95,
                      bool progressive = false) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error handler must be in place before the compressor is created, since creating it can
    // already report an error.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // A null buffer of size 0 makes libjpeg allocate the output itself, and freeing it is left to
    // the caller.
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    // The defaults depend on in_color_space, so it is set first; quality and progression adjust
    // those defaults and must come after.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * components);
    // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own.
    while (c.next_scanline < c.image_height) {
        const int y = static_cast<int>(c.next_scanline);
        for (int x = 0; x < w; ++x) {
            const Rgba p = px(x, y);
            const unsigned char v[4] = {p.r, p.g, p.b, p.a};
            for (int k = 0; k < components; ++k) row[static_cast<std::size_t>(x) * components + k] = v[k];
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    // The pointer and size are final only after jpeg_finish_compress. Destroying the compressor
    // does not release mem, so it is copied here and freed separately.
    Bytes out(mem, mem + size);
    jpeg_destroy_compress(&c);
    std::free(mem);
    return out;
}

// Uncompressed 24-bit BMP, bottom-up unless `top_down`.
inline Bytes MakeBMP(int w, int h, const PixelFn& px, bool top_down = false) {
    // BMP rows are padded to a multiple of 4 bytes: w = 3 needs 9 and takes 12, w = 4 takes
    // exactly 12.
    const int stride = (w * 3 + 3) / 4 * 4;
    const std::uint32_t data_size = static_cast<std::uint32_t>(stride * h);
    // The zero fill supplies the row padding and every header field not set below, such as
    // compression 0 for plain pixels.
    Bytes out(54 + data_size, 0);
    // Writes the low byte first whatever the host's byte order: 54 becomes 54, 0, 0, 0.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<std::uint32_t>(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    // A negative height is how BMP marks rows stored from the top.
    put32(22, static_cast<std::uint32_t>(top_down ? -h : h));
    out[26] = 1;
    out[28] = 24;
    put32(34, data_size);
    for (int y = 0; y < h; ++y) {
        // Bottom-up with h = 3, image row 0 lands in stored row 2.
        const int row = top_down ? y : h - 1 - y;
        for (int x = 0; x < w; ++x) {
            const Rgba c = px(x, y);
            unsigned char* p = &out[54 + static_cast<std::size_t>(row) * stride + x * 3];
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
        }
    }
    return out;
}

inline void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder under the system temp folder, removed with the object.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "norrix-tex-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it gets a writable copy ending in a null.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        path_ = mkdtemp(buf.data());
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Runs with the current directory set to `dir`, restoring it afterwards.
class ChangeDir {
public:
    // old_ is read before the switch. The directory belongs to the whole process; declare this
    // after a TempDir it enters, so it leaves before the folder is removed.
    explicit ChangeDir(const std::string& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~ChangeDir() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
    }

private:
    std::filesystem::path old_;
};

inline const char* kIrrlichtMedia = "/usr/share/doc/libirrlicht-dev/media/";

// Copies a sample medium into `dir`, unpacking a ".gz" one. Empty when the
// medium is not installed.
inline std::string SampleMedium(const std::string& name, const std::string& dir) {
    const std::string plain = std::string(kIrrlichtMedia) + name;
    const std::string out = dir + "/" + name;
    std::error_code ec;
    // An uncompressed file wins over a ".gz" one; a failed check counts as absent.
    if (std::filesystem::exists(plain, ec)) {
        std::filesystem::copy_file(plain, out, std::filesystem::copy_options::overwrite_existing, ec);
        return ec ? std::string() : out;
    }
    gzFile in = gzopen((plain + ".gz").c_str(), "rb");
    if (!in) return {};
    Bytes bytes;
    unsigned char buf[65536];
    int n;
    while ((n = gzread(in, buf, sizeof buf)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    gzclose(in);
    // An archive that yields no bytes counts as not installed, and no file is written.
    if (bytes.empty()) return {};
    WriteFile(out, bytes);
    return out;
}

}  // namespace fixtures
