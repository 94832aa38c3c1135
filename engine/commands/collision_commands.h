// Collision commands: the rules between collision types and each entity's
// collision settings and results. Each forwards to the TGlobal or TEntity
// member of the same name. Results are numbered from 1.
#pragma once

#include "engine/global.h"
#include "engine/scene/entity.h"

int ClearCollisions();
// src_type: the movers, des_type: what they hit. A mover's sphere is its
// EntityRadius; a target's shape is the method.
int Collisions(int src_type, int des_type, int method, int response);

// How to put a mover somewhere without sweeping it there: PositionEntity, then
// ResetEntity.
int ResetEntity(TEntity* ent);
// Every entity starts with radius 1 (rx = ry = 1).
int EntityRadius(TEntity* ent, float rx, float ry = 0);
int EntityBox(TEntity* ent, float x, float y, float z, float w, float h, float d);
int EntityType(TEntity* ent, int type, int recursive = 0);
// Entities start with mode 0: nothing is pickable, and CameraPick, EntityPick
// and LinePick find only entities given a mode here.
int EntityPickMode(TEntity* ent, int mode, int obscurer = 1);
TEntity* EntityCollided(TEntity* ent, int type);
int CountCollisions(TEntity* ent);
float CollisionX(TEntity* ent, int i);
float CollisionY(TEntity* ent, int i);
float CollisionZ(TEntity* ent, int i);
float CollisionNX(TEntity* ent, int i);
float CollisionNY(TEntity* ent, int i);
float CollisionNZ(TEntity* ent, int i);
float CollisionTime(TEntity* ent, int i);
TEntity* CollisionEntity(TEntity* ent, int i);
TSurface* CollisionSurface(TEntity* ent, int i);
int CollisionTriangle(TEntity* ent, int i);
int GetEntityType(TEntity* ent);
