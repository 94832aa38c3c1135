// Image decoding: JPEG (libjpeg-turbo), PNG (libpng) and BMP (stb_image).
//
// Image bytes are outside input. Every decoder checks the header's size
// against the pixmap limits before allocating, reads only the bytes it was
// given, and turns any decoder error into a null result with a reason; none
// of them aborts or exits.
#pragma once

#include <cstddef>
#include <string>

#include "platform/pixmap.h"

// Each decoder returns null when the bytes are not its format or are damaged;
// `why`, when given, then says what was wrong ("not a PNG", "truncated PNG").
Ref<TPixmap> DecodeJPEG(const unsigned char* data, std::size_t size, std::string* why = nullptr);
Ref<TPixmap> DecodePNG(const unsigned char* data, std::size_t size, std::string* why = nullptr);
Ref<TPixmap> DecodeBMP(const unsigned char* data, std::size_t size, std::string* why = nullptr);

// Whether the bytes begin with the signature of a format decoded here (JPEG,
// PNG or BMP): the bytes DecodeImage hands to a decoder rather than refuses.
bool HasImageSignature(const unsigned char* data, std::size_t size);

// Tries the decoders in the order JPEG, PNG, BMP on bytes in memory.
Ref<TPixmap> DecodeImage(const unsigned char* data, std::size_t size, std::string* why = nullptr);

// Reads a regular file and decodes it. Null for a missing file, a directory
// or device, an empty or oversized file, or bytes no decoder accepts; `why`
// says which.
Ref<TPixmap> LoadImagePixels(const std::string& path, std::string* why = nullptr);
