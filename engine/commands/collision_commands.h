// Collision commands: the rules between collision types and each entity's
// collision settings and results. Each forwards to the TGlobal or TEntity
// member of the same name. Results are numbered from 1.
#pragma once

#include "engine/global.h"
#include "engine/scene/entity.h"

int ClearCollisions();
// Movers of src_type against entities of des_type: method 1 sphere, 2
// polygon, 3 box; response 1 stop, 2 slide, 3 slide keeping to the rest of
// the horizontal move.
int Collisions(int src_type, int des_type, int method, int response);

int ResetEntity(TEntity* ent);
int EntityRadius(TEntity* ent, float rx, float ry = 0);
int EntityBox(TEntity* ent, float x, float y, float z, float w, float h, float d);
int EntityType(TEntity* ent, int type, int recursive = 0);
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
