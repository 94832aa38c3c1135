#include "platform/image.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace {

// No texture file is anywhere near this; a larger one is not read at all.
constexpr std::uintmax_t kMaxImageFileBytes = 256ull * 1024 * 1024;

Ref<TPixmap> Fail(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return nullptr;
}

// Each decoder knows its own signature; the first that claims the bytes
// decides, so its reason is the one reported.
using Decoder = Ref<TPixmap> (*)(const unsigned char*, std::size_t, std::string*);
const struct {
    Decoder decode;
    bool (*claims)(const unsigned char*, std::size_t);
} kDecoders[] = {
    {DecodeJPEG, [](const unsigned char* d, std::size_t n) { return n >= 2 && d[0] == 0xFF && d[1] == 0xD8; }},
    {DecodePNG, [](const unsigned char* d, std::size_t n) { return n >= 4 && d[0] == 0x89 && d[1] == 'P' && d[2] == 'N' && d[3] == 'G'; }},
    {DecodeBMP, [](const unsigned char* d, std::size_t n) { return n >= 2 && d[0] == 'B' && d[1] == 'M'; }},
};

}  // namespace

bool HasImageSignature(const unsigned char* data, std::size_t size) {
    if (!data) return false;
    for (const auto& d : kDecoders)
        if (d.claims(data, size)) return true;
    return false;
}

Ref<TPixmap> DecodeImage(const unsigned char* data, std::size_t size, std::string* why) {
    if (!data || size == 0) return Fail(why, "empty file");
    for (const auto& d : kDecoders)
        if (d.claims(data, size)) return d.decode(data, size, why);
    return Fail(why, "not a JPEG, PNG or BMP image");
}

Ref<TPixmap> LoadImagePixels(const std::string& path, std::string* why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) return Fail(why, "file not found");
    if (!fs::is_regular_file(st)) return Fail(why, "not a regular file");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return Fail(why, "cannot read the file");
    if (size == 0) return Fail(why, "empty file");
    if (size > kMaxImageFileBytes) return Fail(why, "file is too large");

    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(why, "cannot open the file");
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The file may have shrunk since it was measured: decode what was read.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.empty()) return Fail(why, "empty file");
    return DecodeImage(bytes.data(), bytes.size(), why);
}
