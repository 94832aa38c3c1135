// Pick commands: which pickable entity a screen point, an entity's z axis or
// a line meets first, and the last pick's results. Each forwards to the TPick
// class function of the same name.
#pragma once

#include "collision/pick.h"
#include "engine/scene/camera.h"

TEntity* CameraPick(TCamera* cam, float x, float y);
TEntity* EntityPick(TEntity* ent, float range);
TEntity* LinePick(float x, float y, float z, float dx, float dy, float dz, float radius = 0);
int EntityVisible(TEntity* src, TEntity* dest);
// The last pick's results: the point and the normal in world coordinates,
// the time as the fraction of the line, what was hit. A pick that finds
// nothing leaves PickedEntity null and PickedTime 1, the rest as it was.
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
