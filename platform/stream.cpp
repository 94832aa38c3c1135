#include "platform/stream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

const unsigned char* TStream::Take(std::size_t n) {
    if (pos_ > bytes_.size() || bytes_.size() - pos_ < n) {
        pos_ = bytes_.size();
        return nullptr;
    }
    const unsigned char* p = bytes_.data() + pos_;
    pos_ += n;
    return p;
}

int TStream::ReadByte() {
    const unsigned char* p = Take(1);
    return p ? p[0] : 0;
}

int TStream::ReadShort() {
    const unsigned char* p = Take(2);
    return p ? (p[0] | (p[1] << 8)) : 0;
}

int TStream::ReadInt() {
    const unsigned char* p = Take(4);
    if (!p) return 0;
    std::uint32_t u = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) |
                      (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
    return static_cast<std::int32_t>(u);
}

float TStream::ReadFloat() {
    std::uint32_t u = static_cast<std::uint32_t>(ReadInt());
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

std::string TStream::ReadString(int length) {
    if (length <= 0) return "";
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), bytes_.size() - pos_);
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    return s;
}

int TStream::Seek(int pos) {
    if (pos < 0) pos = 0;
    pos_ = std::min<std::size_t>(static_cast<std::size_t>(pos), bytes_.size());
    return Pos();
}

void TStream::Close() {
    bytes_.clear();
    bytes_.shrink_to_fit();
    pos_ = 0;
}

Ref<TStream> OpenBinaryStream(const std::string& url, int readable, int writeable) {
    static const std::string prefix = "littleendian::";
    std::string path = url.rfind(prefix, 0) == 0 ? url.substr(prefix.size()) : url;
    if (path.empty() || (!readable && !writeable)) return nullptr;
    // "r+b" only to learn whether the file may be written; the bytes are read here.
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> f(std::fopen(path.c_str(), writeable ? "r+b" : "rb"));
    if (!f) return nullptr;
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    for (;;) {
        std::size_t n = std::fread(buffer, 1, sizeof buffer, f.get());
        bytes.insert(bytes.end(), buffer, buffer + n);
        if (n < sizeof buffer) break;
    }
    if (std::ferror(f.get())) return nullptr;  // a directory, or a read that failed
    return MakeRef<TStream>(std::move(bytes));
}
