// Pick commands: which pickable entity a screen point, an entity's z axis or
// a line meets first, and the last pick's results. Each forwards to the TPick
// class function of the same name.
#pragma once

#include "collision/pick.h"
#include "engine/scene/camera.h"

TEntity* CameraPick(TCamera* cam, float x, float y);
TEntity* EntityPick(TEntity* ent, float range);
TEntity* LinePick(float x, float y, float z, float dx, float dy, float dz, float radius = 0);
// 1 when nothing pickable but dest lies first on the line from src to dest.
int EntityVisible(TEntity* src, TEntity* dest);
float PickedX();
float PickedY();
float PickedZ();
float PickedNX();
float PickedNY();
float PickedNZ();
float PickedTime();
TEntity* PickedEntity();
TSurface* PickedSurface();
int PickedTriangle();
