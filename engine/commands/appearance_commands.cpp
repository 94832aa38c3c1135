/*
 * Carries appearance, visibility, naming and hierarchy calls from plain functions to the entity's
 * members. The entity pointer goes through Require first, and the member runs on the reference it
 * returns. Setters end in a constant 0, which tells the caller nothing about the outcome, while
 * queries hand back the member's own result. No state is kept here.
 */
#include "engine/commands/appearance_commands.h"

#include "engine/commands/require.h"

int EntityColor(TEntity* ent, float red, float green, float blue) {
    Require(ent, __func__).EntityColor(red, green, blue);
    return 0;
}
int EntityAlpha(TEntity* ent, float alpha) {
    Require(ent, __func__).EntityAlpha(alpha);
    return 0;
}
int EntityShininess(TEntity* ent, float shine) {
    Require(ent, __func__).EntityShininess(shine);
    return 0;
}
// Only ent goes through Require; texture, frame and index reach the member as given, so how a null
// texture is treated is decided there.
int EntityTexture(TEntity* ent, TTexture* texture, int frame, int index) {
    Require(ent, __func__).EntityTexture(texture, frame, index);
    return 0;
}
int EntityBlend(TEntity* ent, int blend) {
    Require(ent, __func__).EntityBlend(blend);
    return 0;
}
int EntityFX(TEntity* ent, int fx) {
    Require(ent, __func__).EntityFX(fx);
    return 0;
}
int EntityAutoFade(TEntity* ent, float near_dist, float far_dist) {
    Require(ent, __func__).EntityAutoFade(near_dist, far_dist);
    return 0;
}
// As with EntityTexture, the brush pointer is handed on without a Require of its own.
int PaintEntity(TEntity* ent, TBrush* brush) {
    Require(ent, __func__).PaintEntity(brush);
    return 0;
}
int EntityOrder(TEntity* ent, int order) {
    Require(ent, __func__).EntityOrder(order);
    return 0;
}
int ShowEntity(TEntity* ent) {
    Require(ent, __func__).ShowEntity();
    return 0;
}
int HideEntity(TEntity* ent) {
    Require(ent, __func__).HideEntity();
    return 0;
}
int NameEntity(TEntity* ent, const std::string& name) {
    Require(ent, __func__).NameEntity(name);
    return 0;
}
int MeshCullRadius(TEntity* ent, float radius) {
    Require(ent, __func__).MeshCullRadius(radius);
    return 0;
}

std::string EntityClass(TEntity* ent) { return Require(ent, __func__).EntityClass(); }
std::string EntityName(TEntity* ent) { return Require(ent, __func__).EntityName(); }
int CountChildren(TEntity* ent) { return Require(ent, __func__).CountChildren(); }
// n is passed on without a shift, so the numbering from 1 has to be handled in the member.
TEntity* GetChild(TEntity* ent, int n) { return Require(ent, __func__).GetChild(n); }
TEntity* FindChild(TEntity* ent, const std::string& name) {
    return Require(ent, __func__).FindChild(name);
}
float GetMatElement(TEntity* ent, int row, int col) {
    return Require(ent, __func__).GetMatElement(row, col);
}
// The three scale queries hand glob on untouched; a caller who leaves it out gets the 0 from the
// header's default.
float EntityScaleX(TEntity* ent, int glob) { return Require(ent, __func__).EntityScaleX(glob); }
float EntityScaleY(TEntity* ent, int glob) { return Require(ent, __func__).EntityScaleY(glob); }
float EntityScaleZ(TEntity* ent, int glob) { return Require(ent, __func__).EntityScaleZ(glob); }
