#include "engine/material/texture_upload.h"

#include <algorithm>

#include "engine/material/texture.h"
#include "platform/gl.h"

namespace {

int GLLimit(GLenum name) {
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v > 0 ? v : 1024;
}

// Rounding both sides up to powers of two can nearly quadruple an image's
// area. Where that is more than a pixmap may hold, the longer side gives way,
// so that a level is always made.
void KeepWithinPixmapArea(int& w, int& h) {
    while (static_cast<long long>(w) * h > kMaxPixmapPixels) (w >= h ? w : h) /= 2;
}

}  // namespace

Ref<TPixmap> FitTextureLevel(const Ref<TPixmap>& window) {
    if (!window) return nullptr;
    const int limit = GLLimit(GL_MAX_TEXTURE_SIZE);
    int w = std::min(TTexture::Pow2Size(window->width), limit);
    int h = std::min(TTexture::Pow2Size(window->height), limit);
    KeepWithinPixmapArea(w, h);
    if (w == window->width && h == window->height) return window;
    return ResamplePixmap(*window, w, h);
}

Ref<TPixmap> SquareCubeFace(const Ref<TPixmap>& face) {
    if (!face) return nullptr;
    int side = std::min(TTexture::Pow2Size(std::max(face->width, face->height)),
                        GLLimit(GL_MAX_CUBE_MAP_TEXTURE_SIZE));
    while (static_cast<long long>(side) * side > kMaxPixmapPixels) side /= 2;
    if (face->width == side && face->height == side) return face;
    return ResamplePixmap(*face, side, side);
}

int UploadTextureLevels(unsigned int target, const TPixmap& level0, bool mipmaps) {
    GLint old_row_length = 0;
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &old_row_length);

    const TPixmap* level = &level0;
    Ref<TPixmap> smaller;
    int number = 0;
    int w = level0.width, h = level0.height;
    for (;;) {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, level->pitch / level->BytesPerPixel());
        glTexImage2D(target, number, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level->pixels);
        if (!mipmaps || (w == 1 && h == 1)) break;
        if (w > 1) w /= 2;
        if (h > 1) h /= 2;
        // Each level from the one before, not from the full image.
        smaller = ResamplePixmap(*level, w, h);
        if (!smaller) break;
        level = smaller.get();
        ++number;
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, old_row_length);
    return number;
}
