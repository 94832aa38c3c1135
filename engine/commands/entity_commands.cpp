/*
 * Exposes the life cycle, placement, hierarchy and coordinate transforms of entities as plain
 * functions. Most pass the entity through Require and call the member of the same name, returning
 * its result or a constant 0. The TForm functions differ: they are static, and their result is
 * fetched afterwards through TFormedX, TFormedY and TFormedZ.
 */
#include "engine/commands/entity_commands.h"

#include "engine/commands/require.h"
#include "engine/scene/pivot.h"

// parent is handed on without Require, unlike ent.
TEntity* CopyEntity(TEntity* ent, TEntity* parent) {
    return Require(ent, __func__).CopyEntity(parent);
}

int FreeEntity(TEntity* ent) {
    // The engine's lists may hold the last reference; keep the entity alive
    // until its own clean-up has run to the end.
    Ref<TEntity> keep(&Require(ent, __func__));
    // keep lets go when this function returns. If it held the last reference, the entity is
    // destroyed then, so a caller must not use ent afterwards unless it holds a Ref of its own.
    keep->FreeEntity();
    return 0;
}

int PositionEntity(TEntity* ent, float x, float y, float z, int glob) {
    Require(ent, __func__).PositionEntity(x, y, z, glob);
    return 0;
}
int MoveEntity(TEntity* ent, float x, float y, float z) {
    Require(ent, __func__).MoveEntity(x, y, z);
    return 0;
}
int TranslateEntity(TEntity* ent, float x, float y, float z, int glob) {
    Require(ent, __func__).TranslateEntity(x, y, z, glob);
    return 0;
}
int ScaleEntity(TEntity* ent, float x, float y, float z, int glob) {
    Require(ent, __func__).ScaleEntity(x, y, z, glob);
    return 0;
}
int RotateEntity(TEntity* ent, float pitch, float yaw, float roll, int glob) {
    Require(ent, __func__).RotateEntity(pitch, yaw, roll, glob);
    return 0;
}
int TurnEntity(TEntity* ent, float pitch, float yaw, float roll, int glob) {
    Require(ent, __func__).TurnEntity(pitch, yaw, roll, glob);
    return 0;
}
// Both entities are required here. The extra text given to Require tells the target apart from
// ent, as both checks pass the same command name.
int PointEntity(TEntity* ent, TEntity* target, float roll) {
    Require(ent, __func__).PointEntity(&Require(target, __func__, "the target"), roll);
    return 0;
}

// Only ent goes through Require; a null parent is passed on to the member.
int EntityParent(TEntity* ent, TEntity* parent, int glob) {
    Require(ent, __func__).EntityParent(parent, glob);
    return 0;
}
TEntity* GetParent(TEntity* ent) { return Require(ent, __func__).GetParent(); }

float EntityX(TEntity* ent, int glob) { return Require(ent, __func__).EntityX(glob); }
float EntityY(TEntity* ent, int glob) { return Require(ent, __func__).EntityY(glob); }
float EntityZ(TEntity* ent, int glob) { return Require(ent, __func__).EntityZ(glob); }
float EntityPitch(TEntity* ent, int glob) { return Require(ent, __func__).EntityPitch(glob); }
float EntityYaw(TEntity* ent, int glob) { return Require(ent, __func__).EntityYaw(glob); }
float EntityRoll(TEntity* ent, int glob) { return Require(ent, __func__).EntityRoll(glob); }

// The member takes a pointer, so the checked reference is turned back into one; DeltaYaw and
// DeltaPitch do the same.
float EntityDistance(TEntity* ent, TEntity* other) {
    return Require(ent, __func__).EntityDistance(&Require(other, __func__, "the other entity"));
}
float DeltaYaw(TEntity* ent, TEntity* other) {
    return Require(ent, __func__).DeltaYaw(&Require(other, __func__, "the other entity"));
}
float DeltaPitch(TEntity* ent, TEntity* other) {
    return Require(ent, __func__).DeltaPitch(&Require(other, __func__, "the other entity"));
}

// src and dest go on without Require, so either may reach TEntity as null. The 0 returned is not
// the answer; the transformed point is read through the TFormed functions.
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
// These take no entity and read one shared result, so fetch all three parts before the next TForm
// call.
float TFormedX() { return TEntity::TFormedX(); }
float TFormedY() { return TEntity::TFormedY(); }
float TFormedZ() { return TEntity::TFormedZ(); }

// parent is passed on as given, with no Require.
TPivot* CreatePivot(TEntity* parent) { return TPivot::CreatePivot(parent); }
