// Commands of the entity scene graph: transforms, hierarchy, space
// conversion, removal and copying. Each forwards to the entity's own
// (virtual) member. Setters treat only glob == 1 as global; the position and
// angle getters treat any non-zero glob as global.
#pragma once

#include "engine/scene/entity.h"
#include "engine/scene/pivot.h"

// A null parent makes the copy a root.
TEntity* CopyEntity(TEntity* ent, TEntity* parent = nullptr);
// The pointer dangles afterwards: any use of it, a second FreeEntity
// included, is undefined.
int FreeEntity(TEntity* ent);

int PositionEntity(TEntity* ent, float x, float y, float z, int glob = 0);
int MoveEntity(TEntity* ent, float x, float y, float z);
int TranslateEntity(TEntity* ent, float x, float y, float z, int glob = 0);
int ScaleEntity(TEntity* ent, float x, float y, float z, int glob = 0);
// A positive yaw turns left, from +z towards -x (seen from above); a
// positive pitch turns the nose down, a positive roll turns +y towards -x.
int RotateEntity(TEntity* ent, float pitch, float yaw, float roll, int glob = 0);
int TurnEntity(TEntity* ent, float pitch, float yaw, float roll, int glob = 0);
int PointEntity(TEntity* ent, TEntity* target, float roll = 0);

// A null parent makes the entity a root that keeps its place in the world.
int EntityParent(TEntity* ent, TEntity* parent, int glob = 1);
TEntity* GetParent(TEntity* ent);

float EntityX(TEntity* ent, int glob = 0);
float EntityY(TEntity* ent, int glob = 0);
float EntityZ(TEntity* ent, int glob = 0);
float EntityPitch(TEntity* ent, int glob = 0);
float EntityYaw(TEntity* ent, int glob = 0);
float EntityRoll(TEntity* ent, int glob = 0);

float EntityDistance(TEntity* ent, TEntity* other);
float DeltaYaw(TEntity* ent, TEntity* other);
float DeltaPitch(TEntity* ent, TEntity* other);

// From src's space into dest's; a null src or dest stands for world space.
int TFormPoint(float x, float y, float z, TEntity* src, TEntity* dest);
int TFormVector(float x, float y, float z, TEntity* src, TEntity* dest);
int TFormNormal(float x, float y, float z, TEntity* src, TEntity* dest);
// The result of the last TFormPoint, TFormVector or TFormNormal.
float TFormedX();
float TFormedY();
float TFormedZ();

TPivot* CreatePivot(TEntity* parent = nullptr);
