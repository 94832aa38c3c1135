// Light commands. Each forwards to the TLight member of the same name.
#pragma once

#include "engine/scene/light.h"

// Type 1 directional, 2 point, 3 spot.
TLight* CreateLight(int type = 1, TEntity* parent = nullptr);
int LightRange(TLight* light, float range);
int LightColor(TLight* light, float red, float green, float blue);
int LightConeAngles(TLight* light, float inner, float outer);
