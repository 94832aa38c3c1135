/*
 * Loads a whole regular file into memory and hands it out as little-endian values through a moving
 * position. OpenBinaryStream does all the file access, and its descriptor is closed by the time
 * the caller has the stream. The numeric reads go through Take, which checks the bounds for them,
 * while ReadString and Seek clamp for themselves. The position stays between 0 and the size, which
 * the unsigned subtractions rely on.
 */
#include "platform/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

// The test subtracts instead of adding n to pos_, because that sum could wrap for a huge n. With
// 10 bytes and pos_ at 8, Take(4) finds 2 left, moves to 10 and returns null.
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
    // Widened before shifting, since a top byte of 0x80 or more shifted by 24 would not fit an
    // int. Bytes FF FF FF FF give -1.
    std::uint32_t u = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) |
                      (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
    return static_cast<std::int32_t>(u);
}

float TStream::ReadFloat() {
    std::uint32_t u = static_cast<std::uint32_t>(ReadInt());
    float f;
    // Copies the bit pattern, as reading u through a float pointer would break the aliasing rules.
    std::memcpy(&f, &u, sizeof f);
    return f;
}

std::string TStream::ReadString(int length) {
    if (length <= 0) return "";
    // Unlike Take, a short read keeps what is left: length 8 with 3 bytes remaining returns those
    // 3.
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

namespace {

Ref<TStream> Refuse(std::string* why, const char* reason) {
    if (why) *why = reason;
    return nullptr;
}

// Closes the descriptor when the read ends however it ends.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

Ref<TStream> OpenBinaryStream(const std::string& url, int readable, int writeable, std::string* why) {
    static const std::string prefix = "littleendian::";
    std::string path = url.rfind(prefix, 0) == 0 ? url.substr(prefix.size()) : url;
    if (path.empty()) return Refuse(why, "no file name");
    if (!readable && !writeable) return Refuse(why, "neither readable nor writeable asked for");
    // Non-blocking, so that opening a FIFO nobody writes returns at once; the
    // descriptor's own status then decides, whatever the path names by now.
    // Writing is only asked for to learn whether the file may be written.
    FileDescriptor fd(::open(path.c_str(), (writeable ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return Refuse(why, errno == EISDIR ? "not a regular file" : "cannot be opened");
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return Refuse(why, "cannot be opened");
    if (!S_ISREG(st.st_mode)) return Refuse(why, "not a regular file");
    // Checked before the resize below; the limit also keeps positions within the int that Pos and
    // Size return.
    if (st.st_size > kMaxStreamBytes) return Refuse(why, "larger than any model file (512 MiB)");

    std::vector<unsigned char> bytes;
    try {
        bytes.resize(static_cast<std::size_t>(st.st_size));
    } catch (const std::bad_alloc&) {
        return Refuse(why, "out of memory for its bytes");
    }
    // The file may shrink or grow while it is read: what is there up to the
    // size measured is the stream.
    std::size_t got = 0;
    // One read may deliver less than asked, so the loop continues from got.
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Refuse(why, "cannot be read");
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return MakeRef<TStream>(std::move(bytes));
}
