#include "engine/commands/collision_commands.h"

int ClearCollisions() {
    TGlobal::ClearCollisions();
    return 0;
}
int Collisions(int src_type, int des_type, int method, int response) {
    TGlobal::Collisions(src_type, des_type, method, response);
    return 0;
}

int ResetEntity(TEntity* ent) {
    ent->ResetEntity();
    return 0;
}
int EntityRadius(TEntity* ent, float rx, float ry) {
    ent->EntityRadius(rx, ry);
    return 0;
}
int EntityBox(TEntity* ent, float x, float y, float z, float w, float h, float d) {
    ent->EntityBox(x, y, z, w, h, d);
    return 0;
}
int EntityType(TEntity* ent, int type, int recursive) {
    ent->EntityType(type, recursive);
    return 0;
}
int EntityPickMode(TEntity* ent, int mode, int obscurer) {
    ent->EntityPickMode(mode, obscurer);
    return 0;
}
TEntity* EntityCollided(TEntity* ent, int type) { return ent->EntityCollided(type); }
int CountCollisions(TEntity* ent) { return ent->CountCollisions(); }
float CollisionX(TEntity* ent, int i) { return ent->CollisionX(i); }
float CollisionY(TEntity* ent, int i) { return ent->CollisionY(i); }
float CollisionZ(TEntity* ent, int i) { return ent->CollisionZ(i); }
float CollisionNX(TEntity* ent, int i) { return ent->CollisionNX(i); }
float CollisionNY(TEntity* ent, int i) { return ent->CollisionNY(i); }
float CollisionNZ(TEntity* ent, int i) { return ent->CollisionNZ(i); }
float CollisionTime(TEntity* ent, int i) { return ent->CollisionTime(i); }
TEntity* CollisionEntity(TEntity* ent, int i) { return ent->CollisionEntity(i); }
TSurface* CollisionSurface(TEntity* ent, int i) { return ent->CollisionSurface(i); }
int CollisionTriangle(TEntity* ent, int i) { return ent->CollisionTriangle(i); }
int GetEntityType(TEntity* ent) { return ent->GetEntityType(); }
