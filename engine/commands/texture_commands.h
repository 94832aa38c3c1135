// Texture commands: each forwards to the TTexture operation of the same name;
// the creating and loading commands always make a new texture (or share a
// listed one).
#pragma once

#include <string>

#include "engine/material/texture.h"

TTexture* CreateTexture(int width, int height, int flags = 1, int frames = 1);
// Reads BMP, PNG and JPEG files, known by their first bytes whatever the
// name. A file that is missing or cannot be decoded gives null and one line to
// the debug log.
TTexture* LoadTexture(const std::string& file, int flags = 1);
TTexture* LoadAnimTexture(const std::string& file, int flags, int frame_width, int frame_height,
                          int first_frame, int frame_count);
TTexture* GetBrushTexture(TBrush* brush, int index = 0);
int TextureWidth(TTexture* texture);
int TextureHeight(TTexture* texture);
std::string TextureName(TTexture* texture);
int ClearTextureFilters();
int TextureFilter(const std::string& text, int flags);
int TextureBlend(TTexture* texture, int blend);
int TextureCoords(TTexture* texture, int coords);
int ScaleTexture(TTexture* texture, float u, float v);
int PositionTexture(TTexture* texture, float u, float v);
int RotateTexture(TTexture* texture, float angle);
int SetCubeFace(TTexture* texture, int face);
int SetCubeMode(TTexture* texture, int mode);
int BackBufferToTex(TTexture* texture, int level = 0, int frame = 0);
// Always null: the caller's handle is spent.
TTexture* FreeTexture(TTexture* texture);
