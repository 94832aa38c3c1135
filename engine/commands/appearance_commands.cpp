#include "engine/commands/appearance_commands.h"

int EntityColor(TEntity* ent, float red, float green, float blue) {
    ent->EntityColor(red, green, blue);
    return 0;
}
int EntityAlpha(TEntity* ent, float alpha) {
    ent->EntityAlpha(alpha);
    return 0;
}
int EntityShininess(TEntity* ent, float shine) {
    ent->EntityShininess(shine);
    return 0;
}
int EntityTexture(TEntity* ent, TTexture* texture, int frame, int index) {
    ent->EntityTexture(texture, frame, index);
    return 0;
}
int EntityBlend(TEntity* ent, int blend) {
    ent->EntityBlend(blend);
    return 0;
}
int EntityFX(TEntity* ent, int fx) {
    ent->EntityFX(fx);
    return 0;
}
int EntityAutoFade(TEntity* ent, float near_dist, float far_dist) {
    ent->EntityAutoFade(near_dist, far_dist);
    return 0;
}
int PaintEntity(TEntity* ent, TBrush* brush) {
    ent->PaintEntity(brush);
    return 0;
}
int EntityOrder(TEntity* ent, int order) {
    ent->EntityOrder(order);
    return 0;
}
int ShowEntity(TEntity* ent) {
    ent->ShowEntity();
    return 0;
}
int HideEntity(TEntity* ent) {
    ent->HideEntity();
    return 0;
}
int NameEntity(TEntity* ent, const std::string& name) {
    ent->NameEntity(name);
    return 0;
}
int MeshCullRadius(TEntity* ent, float radius) {
    ent->MeshCullRadius(radius);
    return 0;
}

std::string EntityClass(TEntity* ent) { return ent->EntityClass(); }
std::string EntityName(TEntity* ent) { return ent->EntityName(); }
int CountChildren(TEntity* ent) { return ent->CountChildren(); }
TEntity* GetChild(TEntity* ent, int n) { return ent->GetChild(n); }
TEntity* FindChild(TEntity* ent, const std::string& name) { return ent->FindChild(name); }
float GetMatElement(TEntity* ent, int row, int col) { return ent->GetMatElement(row, col); }
float EntityScaleX(TEntity* ent, int glob) { return ent->EntityScaleX(glob); }
float EntityScaleY(TEntity* ent, int glob) { return ent->EntityScaleY(glob); }
float EntityScaleZ(TEntity* ent, int glob) { return ent->EntityScaleZ(glob); }
