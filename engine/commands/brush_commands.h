// Brush commands: each forwards to the TBrush operation of the same name.
// Brushes these commands make belong to nobody until the caller keeps them
// (a Ref, or painting them onto something copies them).
#pragma once

#include <string>

#include "engine/material/brush.h"

TBrush* CreateBrush(float red = 255.0f, float green = 255.0f, float blue = 255.0f);
TBrush* LoadBrush(const std::string& file, int flags = 1, float u_scale = 1.0f, float v_scale = 1.0f);
TBrush* GetEntityBrush(TEntity* entity);
TBrush* GetSurfaceBrush(TSurface* surface);
int FreeBrush(TBrush* brush);
int BrushColor(TBrush* brush, float red, float green, float blue);
int BrushAlpha(TBrush* brush, float alpha);
int BrushShininess(TBrush* brush, float shine);
int BrushTexture(TBrush* brush, TTexture* texture, int frame = 0, int index = 0);
int BrushBlend(TBrush* brush, int blend);
int BrushFX(TBrush* brush, int fx);
