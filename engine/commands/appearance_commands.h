// Commands of entity appearance, naming and hierarchy queries. Each forwards
// to the entity's own (virtual) member. Colours are 0 to 255; children are
// numbered from 1.
#pragma once

#include <string>

#include "engine/scene/entity.h"

int EntityColor(TEntity* ent, float red, float green, float blue);
int EntityAlpha(TEntity* ent, float alpha);
int EntityShininess(TEntity* ent, float shine);
// Meant for meshes (sprites and imported meshes included); any other entity
// takes the texture into its own brush.
int EntityTexture(TEntity* ent, TTexture* texture, int frame = 0, int index = 0);
int EntityBlend(TEntity* ent, int blend);
int EntityFX(TEntity* ent, int fx);
int EntityAutoFade(TEntity* ent, float near_dist, float far_dist);
// Meant for meshes; any other entity is painted in its own brush.
int PaintEntity(TEntity* ent, TBrush* brush);
int EntityOrder(TEntity* ent, int order);
int ShowEntity(TEntity* ent);
int HideEntity(TEntity* ent);
int NameEntity(TEntity* ent, const std::string& name);
int MeshCullRadius(TEntity* ent, float radius);

std::string EntityClass(TEntity* ent);
std::string EntityName(TEntity* ent);
int CountChildren(TEntity* ent);
TEntity* GetChild(TEntity* ent, int n);
TEntity* FindChild(TEntity* ent, const std::string& name);
float GetMatElement(TEntity* ent, int row, int col);
float EntityScaleX(TEntity* ent, int glob = 0);
float EntityScaleY(TEntity* ent, int glob = 0);
float EntityScaleZ(TEntity* ent, int glob = 0);
