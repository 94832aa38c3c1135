/*
 * Creates, loads, edits and frees textures through TTexture. Creation, loading, the filter
 * commands and the brush lookup use static functions; the other commands need an existing texture
 * and let Require raise an error when it is null.
 */
#include "engine/commands/texture_commands.h"

#include "engine/commands/require.h"

TTexture* CreateTexture(int width, int height, int flags, int frames) {
    // The static function takes one more argument than the command offers; the creating and
    // loading commands here fill it with null.
    return TTexture::CreateTexture(width, height, flags, frames, nullptr);
}
TTexture* LoadTexture(const std::string& file, int flags) {
    return TTexture::LoadTexture(file, flags, nullptr);
}
TTexture* LoadAnimTexture(const std::string& file, int flags, int frame_width, int frame_height,
                          int first_frame, int frame_count) {
    return TTexture::LoadAnimTexture(file, flags, frame_width, frame_height, first_frame,
                                     frame_count, nullptr);
}
TTexture* GetBrushTexture(TBrush* brush, int index) {
    // The brush must exist, since it is what the lookup reads; the index is passed on unchecked.
    return TTexture::GetBrushTexture(&Require(brush, __func__), index);
}
int TextureWidth(TTexture* texture) { return Require(texture, __func__).TextureWidth(); }
int TextureHeight(TTexture* texture) { return Require(texture, __func__).TextureHeight(); }
std::string TextureName(TTexture* texture) { return Require(texture, __func__).TextureName(); }
// The filter commands take no texture, so there is nothing to check, and they return what TTexture
// reports.
int ClearTextureFilters() { return TTexture::ClearTextureFilters(); }
int TextureFilter(const std::string& text, int flags) {
    return TTexture::TextureFilter(text, flags);
}
int TextureBlend(TTexture* texture, int blend) {
    Require(texture, __func__).TextureBlend(blend);
    return 0;
}
int TextureCoords(TTexture* texture, int coords) {
    Require(texture, __func__).TextureCoords(coords);
    return 0;
}
int ScaleTexture(TTexture* texture, float u, float v) {
    Require(texture, __func__).ScaleTexture(u, v);
    return 0;
}
int PositionTexture(TTexture* texture, float u, float v) {
    Require(texture, __func__).PositionTexture(u, v);
    return 0;
}
int RotateTexture(TTexture* texture, float angle) {
    Require(texture, __func__).RotateTexture(angle);
    return 0;
}
int SetCubeFace(TTexture* texture, int face) {
    Require(texture, __func__).SetCubeFace(face);
    return 0;
}
int SetCubeMode(TTexture* texture, int mode) {
    Require(texture, __func__).SetCubeMode(mode);
    return 0;
}
int BackBufferToTex(TTexture* texture, int level, int frame) {
    Require(texture, __func__).BackBufferToTex(level, frame);
    return 0;
}
TTexture* FreeTexture(TTexture* texture) {
    Require(texture, __func__).FreeTexture();
    // Returning null lets a caller write "tex = FreeTexture(tex)" and clear its variable in one
    // step. Other copies of the pointer are not changed and must not be used as if they were.
    return nullptr;
}
