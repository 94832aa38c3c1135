// Sprite commands. Each forwards to the TSprite member of the same name.
#pragma once

#include <string>

#include "engine/scene/sprite.h"

TSprite* CreateSprite(TEntity* parent = nullptr);
TSprite* LoadSprite(const std::string& file, int flags = 1, TEntity* parent = nullptr);
int RotateSprite(TSprite* sprite, float angle);
int ScaleSprite(TSprite* sprite, float sx, float sy);
int HandleSprite(TSprite* sprite, float hx, float hy);
int SpriteViewMode(TSprite* sprite, int mode);
