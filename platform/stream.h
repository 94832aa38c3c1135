// Binary file streams with little-endian reads.
//
// A stream holds the file's bytes. Every read is bounds-checked: a read that
// runs past the end gives 0 (an empty or shortened string for ReadString) and
// leaves the position at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/object.h"

class TStream : public RefCounted {
public:
    explicit TStream(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}

    int ReadByte();    // unsigned, 0 to 255
    int ReadShort();   // unsigned 16 bits
    int ReadInt();     // signed 32 bits
    float ReadFloat();
    // Exactly length bytes, one character each (fewer at the end of the stream).
    std::string ReadString(int length);
    // The next n bytes in place, the position moved past them; null (and the
    // position at the end) when fewer remain. For readers that decode a
    // whole block at once.
    const unsigned char* ReadBytes(std::size_t n) { return Take(n); }
    // The next n bytes in place without moving; null when fewer remain.
    const unsigned char* PeekBytes(std::size_t n) const {
        return pos_ <= bytes_.size() && bytes_.size() - pos_ >= n ? bytes_.data() + pos_ : nullptr;
    }
    std::size_t BytesLeft() const { return pos_ < bytes_.size() ? bytes_.size() - pos_ : 0; }

    int Pos() const { return static_cast<int>(pos_); }
    int Size() const { return static_cast<int>(bytes_.size()); }
    // Moves to a position; positions outside the stream are clamped to it.
    // Returns the new position.
    int Seek(int pos);
    bool Eof() const { return pos_ >= bytes_.size(); }
    void Close();

private:
    // The next n bytes, or null (position moved to the end) when fewer remain.
    const unsigned char* Take(std::size_t n);

    std::vector<unsigned char> bytes_;
    std::size_t pos_ = 0;
};

// No model file comes near this; a larger file is not read at all.
constexpr std::int64_t kMaxStreamBytes = std::int64_t{512} << 20;

// Opens a file as a stream. A leading "littleendian::" is accepted and
// removed. The file must be openable in every mode asked for (writeable
// included, so a read-only file does not open). Only regular files are read:
// a FIFO, a device or a directory is refused without waiting on it, and so
// is a file larger than kMaxStreamBytes. Null when the file cannot be opened
// or read; `why`, when given, then says why ("not a regular file", ...).
Ref<TStream> OpenBinaryStream(const std::string& url, int readable = 1, int writeable = 0,
                              std::string* why = nullptr);
