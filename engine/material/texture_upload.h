// Getting texture images into OpenGL: power-of-two and size-limited levels,
// square cube faces, and the upload of a level with its mipmap chain.
#pragma once

#include "platform/pixmap.h"

// The window brought to power-of-two sizes and, when the driver's largest
// texture is smaller, scaled down to it; the longer side is halved while the
// area is above kMaxPixmapPixels. The window itself when it already fits, so
// cells of power-of-two size upload in place. Null for a null window.
Ref<TPixmap> FitTextureLevel(const Ref<TPixmap>& window);

// A cube face scaled to a square power-of-two side (the larger of its two
// sides, within the driver's cube-map limit and kMaxPixmapPixels): OpenGL
// refuses faces that are not square. Null for a null face.
Ref<TPixmap> SquareCubeFace(const Ref<TPixmap>& face);

// Uploads `level` as mipmap level 0 of `target` (the bound texture, or a cube
// face of it), reading it in place through the unpack row length; with
// `mipmaps`, each further level is resampled from the one before down to
// 1 x 1. Leaves the unpack row length as it found it. Returns the last level.
int UploadTextureLevels(unsigned int target, const TPixmap& level, bool mipmaps);
