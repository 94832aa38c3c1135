#include "engine/commands/texture_commands.h"

TTexture* CreateTexture(int width, int height, int flags, int frames) {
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
TTexture* GetBrushTexture(TBrush* brush, int index) { return TTexture::GetBrushTexture(brush, index); }
int TextureWidth(TTexture* texture) { return texture->TextureWidth(); }
int TextureHeight(TTexture* texture) { return texture->TextureHeight(); }
std::string TextureName(TTexture* texture) { return texture->TextureName(); }
int ClearTextureFilters() { return TTexture::ClearTextureFilters(); }
int TextureFilter(const std::string& text, int flags) { return TTexture::TextureFilter(text, flags); }
int TextureBlend(TTexture* texture, int blend) {
    texture->TextureBlend(blend);
    return 0;
}
int TextureCoords(TTexture* texture, int coords) {
    texture->TextureCoords(coords);
    return 0;
}
int ScaleTexture(TTexture* texture, float u, float v) {
    texture->ScaleTexture(u, v);
    return 0;
}
int PositionTexture(TTexture* texture, float u, float v) {
    texture->PositionTexture(u, v);
    return 0;
}
int RotateTexture(TTexture* texture, float angle) {
    texture->RotateTexture(angle);
    return 0;
}
int SetCubeFace(TTexture* texture, int face) {
    texture->SetCubeFace(face);
    return 0;
}
int SetCubeMode(TTexture* texture, int mode) {
    texture->SetCubeMode(mode);
    return 0;
}
int BackBufferToTex(TTexture* texture, int level, int frame) {
    texture->BackBufferToTex(level, frame);
    return 0;
}
TTexture* FreeTexture(TTexture* texture) {
    texture->FreeTexture();
    return nullptr;
}
