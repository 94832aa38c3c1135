/*
 * Creates and loads sprites through TSprite's static functions, which take a null parent
 * unchecked. The edits go through Require, so a null sprite raises an error; otherwise they change
 * the sprite in place and return 0.
 */
#include "engine/commands/sprite_commands.h"

#include "engine/commands/require.h"

TSprite* CreateSprite(TEntity* parent) { return TSprite::CreateSprite(parent); }
TSprite* LoadSprite(const std::string& file, int flags, TEntity* parent) {
    return TSprite::LoadSprite(file, flags, parent);
}
int RotateSprite(TSprite* sprite, float angle) {
    Require(sprite, __func__).RotateSprite(angle);
    return 0;
}
int ScaleSprite(TSprite* sprite, float sx, float sy) {
    Require(sprite, __func__).ScaleSprite(sx, sy);
    return 0;
}
int HandleSprite(TSprite* sprite, float hx, float hy) {
    Require(sprite, __func__).HandleSprite(hx, hy);
    return 0;
}
int SpriteViewMode(TSprite* sprite, int mode) {
    Require(sprite, __func__).SpriteViewMode(mode);
    return 0;
}
