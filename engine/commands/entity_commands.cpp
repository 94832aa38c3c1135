#include "engine/commands/entity_commands.h"

#include "engine/scene/pivot.h"

TEntity* CopyEntity(TEntity* ent, TEntity* parent) { return ent->CopyEntity(parent); }

int FreeEntity(TEntity* ent) {
    // The engine's lists may hold the last reference; keep the entity alive
    // until its own clean-up has run to the end.
    Ref<TEntity> keep(ent);
    ent->FreeEntity();
    return 0;
}

int PositionEntity(TEntity* ent, float x, float y, float z, int glob) {
    ent->PositionEntity(x, y, z, glob);
    return 0;
}
int MoveEntity(TEntity* ent, float x, float y, float z) {
    ent->MoveEntity(x, y, z);
    return 0;
}
int TranslateEntity(TEntity* ent, float x, float y, float z, int glob) {
    ent->TranslateEntity(x, y, z, glob);
    return 0;
}
int ScaleEntity(TEntity* ent, float x, float y, float z, int glob) {
    ent->ScaleEntity(x, y, z, glob);
    return 0;
}
int RotateEntity(TEntity* ent, float pitch, float yaw, float roll, int glob) {
    ent->RotateEntity(pitch, yaw, roll, glob);
    return 0;
}
int TurnEntity(TEntity* ent, float pitch, float yaw, float roll, int glob) {
    ent->TurnEntity(pitch, yaw, roll, glob);
    return 0;
}
int PointEntity(TEntity* ent, TEntity* target, float roll) {
    ent->PointEntity(target, roll);
    return 0;
}

int EntityParent(TEntity* ent, TEntity* parent, int glob) {
    ent->EntityParent(parent, glob);
    return 0;
}
TEntity* GetParent(TEntity* ent) { return ent->GetParent(); }

float EntityX(TEntity* ent, int glob) { return ent->EntityX(glob); }
float EntityY(TEntity* ent, int glob) { return ent->EntityY(glob); }
float EntityZ(TEntity* ent, int glob) { return ent->EntityZ(glob); }
float EntityPitch(TEntity* ent, int glob) { return ent->EntityPitch(glob); }
float EntityYaw(TEntity* ent, int glob) { return ent->EntityYaw(glob); }
float EntityRoll(TEntity* ent, int glob) { return ent->EntityRoll(glob); }

float EntityDistance(TEntity* ent, TEntity* other) { return ent->EntityDistance(other); }
float DeltaYaw(TEntity* ent, TEntity* other) { return ent->DeltaYaw(other); }
float DeltaPitch(TEntity* ent, TEntity* other) { return ent->DeltaPitch(other); }

int TFormPoint(float x, float y, float z, TEntity* src, TEntity* dest) {
    TEntity::TFormPoint(x, y, z, src, dest);
    return 0;
}
int TFormVector(float x, float y, float z, TEntity* src, TEntity* dest) {
    TEntity::TFormVector(x, y, z, src, dest);
    return 0;
}
int TFormNormal(float x, float y, float z, TEntity* src, TEntity* dest) {
    TEntity::TFormNormal(x, y, z, src, dest);
    return 0;
}
float TFormedX() { return TEntity::TFormedX(); }
float TFormedY() { return TEntity::TFormedY(); }
float TFormedZ() { return TEntity::TFormedZ(); }

TPivot* CreatePivot(TEntity* parent) { return TPivot::CreatePivot(parent); }
