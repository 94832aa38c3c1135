// One decoder entry on arbitrary bytes. Built once per decoder; the decoder
// is chosen by NORRIX_FUZZ_DECODER (jpeg, png, bmp, or image for the
// dispatcher that tries them in turn).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/image.h"

#define jpeg_decoder DecodeJPEG
#define png_decoder DecodePNG
#define bmp_decoder DecodeBMP
#define image_decoder DecodeImage
#define DECODER_OF(name) name##_decoder
#define DECODER(name) DECODER_OF(name)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    Ref<TPixmap> p = DECODER(NORRIX_FUZZ_DECODER)(data, size, &why);
    if (p) {
        // Touch every pixel, so a pixmap smaller than it claims shows.
        volatile unsigned sum = 0;
        for (int y = 0; y < p->height; ++y) {
            const unsigned char* row = p->PixelPtr(0, y);
            for (int i = 0; i < p->width * p->BytesPerPixel(); ++i) sum = sum + row[i];
        }
    } else if (why.empty()) {
        __builtin_trap();  // a failure must say why
    }
    return 0;
}
