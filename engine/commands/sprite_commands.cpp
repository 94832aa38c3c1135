#include "engine/commands/sprite_commands.h"

TSprite* CreateSprite(TEntity* parent) { return TSprite::CreateSprite(parent); }
TSprite* LoadSprite(const std::string& file, int flags, TEntity* parent) {
    return TSprite::LoadSprite(file, flags, parent);
}
int RotateSprite(TSprite* sprite, float angle) {
    sprite->RotateSprite(angle);
    return 0;
}
int ScaleSprite(TSprite* sprite, float sx, float sy) {
    sprite->ScaleSprite(sx, sy);
    return 0;
}
int HandleSprite(TSprite* sprite, float hx, float hy) {
    sprite->HandleSprite(hx, hy);
    return 0;
}
int SpriteViewMode(TSprite* sprite, int mode) {
    sprite->SpriteViewMode(mode);
    return 0;
}
