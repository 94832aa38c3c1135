/*
 * Splits collision work between global rules, kept through TGlobal, and settings and results
 * reached through an entity that has passed Require. Rules and settings have to be in place before
 * UpdateWorld, which runs the collision pass; the result queries then read what the entity holds.
 * Setters return a constant 0.
 */
#include "engine/commands/collision_commands.h"

#include "engine/commands/require.h"

int ClearCollisions() {
    TGlobal::ClearCollisions();
    return 0;
}
// The rule is set for types, not for entities, so no entity is needed and nothing goes through
// Require.
int Collisions(int src_type, int des_type, int method, int response) {
    TGlobal::Collisions(src_type, des_type, method, response);
    return 0;
}

int ResetEntity(TEntity* ent) {
    Require(ent, __func__).ResetEntity();
    return 0;
}
// An ry left out arrives as 0, not as a copy of rx: EntityRadius(ent, 2) calls the member with 2
// and 0.
int EntityRadius(TEntity* ent, float rx, float ry) {
    Require(ent, __func__).EntityRadius(rx, ry);
    return 0;
}
int EntityBox(TEntity* ent, float x, float y, float z, float w, float h, float d) {
    Require(ent, __func__).EntityBox(x, y, z, w, h, d);
    return 0;
}
int EntityType(TEntity* ent, int type, int recursive) {
    Require(ent, __func__).EntityType(type, recursive);
    return 0;
}
int EntityPickMode(TEntity* ent, int mode, int obscurer) {
    Require(ent, __func__).EntityPickMode(mode, obscurer);
    return 0;
}
TEntity* EntityCollided(TEntity* ent, int type) {
    return Require(ent, __func__).EntityCollided(type);
}
// Gives the upper bound for i in the queries below: with a count of 2, the valid numbers are 1 and
// 2.
int CountCollisions(TEntity* ent) { return Require(ent, __func__).CountCollisions(); }
float CollisionX(TEntity* ent, int i) { return Require(ent, __func__).CollisionX(i); }
float CollisionY(TEntity* ent, int i) { return Require(ent, __func__).CollisionY(i); }
float CollisionZ(TEntity* ent, int i) { return Require(ent, __func__).CollisionZ(i); }
float CollisionNX(TEntity* ent, int i) { return Require(ent, __func__).CollisionNX(i); }
float CollisionNY(TEntity* ent, int i) { return Require(ent, __func__).CollisionNY(i); }
float CollisionNZ(TEntity* ent, int i) { return Require(ent, __func__).CollisionNZ(i); }
float CollisionTime(TEntity* ent, int i) { return Require(ent, __func__).CollisionTime(i); }
TEntity* CollisionEntity(TEntity* ent, int i) { return Require(ent, __func__).CollisionEntity(i); }
// i is not checked here or in the neighbouring queries; it reaches the member unchanged.
TSurface* CollisionSurface(TEntity* ent, int i) {
    return Require(ent, __func__).CollisionSurface(i);
}
int CollisionTriangle(TEntity* ent, int i) { return Require(ent, __func__).CollisionTriangle(i); }
int GetEntityType(TEntity* ent) { return Require(ent, __func__).GetEntityType(); }
