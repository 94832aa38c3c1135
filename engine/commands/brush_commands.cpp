/*
 * Offers brush work as plain functions in two forms. Making or fetching a brush goes to static
 * TBrush functions, while changing one goes through Require to a member of that brush and returns
 * a constant 0.
 */
#include "engine/commands/brush_commands.h"

#include "engine/commands/require.h"

TBrush* CreateBrush(float red, float green, float blue) {
    return TBrush::CreateBrush(red, green, blue);
}
TBrush* LoadBrush(const std::string& file, int flags, float u_scale, float v_scale) {
    return TBrush::LoadBrush(file, flags, u_scale, v_scale);
}
// The static function takes a pointer, so the reference Require returns is turned back into one.
TBrush* GetEntityBrush(TEntity* entity) {
    return TBrush::GetEntityBrush(&Require(entity, __func__));
}
TBrush* GetSurfaceBrush(TSurface* surface) {
    return TBrush::GetSurfaceBrush(&Require(surface, __func__));
}
int FreeBrush(TBrush* brush) {
    Require(brush, __func__).FreeBrush();
    return 0;
}
int BrushColor(TBrush* brush, float red, float green, float blue) {
    Require(brush, __func__).BrushColor(red, green, blue);
    return 0;
}
int BrushAlpha(TBrush* brush, float alpha) {
    Require(brush, __func__).BrushAlpha(alpha);
    return 0;
}
int BrushShininess(TBrush* brush, float shine) {
    Require(brush, __func__).BrushShininess(shine);
    return 0;
}
// Only the brush goes through Require; the texture pointer is passed on as given.
int BrushTexture(TBrush* brush, TTexture* texture, int frame, int index) {
    Require(brush, __func__).BrushTexture(texture, frame, index);
    return 0;
}
int BrushBlend(TBrush* brush, int blend) {
    Require(brush, __func__).BrushBlend(blend);
    return 0;
}
int BrushFX(TBrush* brush, int fx) {
    Require(brush, __func__).BrushFX(fx);
    return 0;
}
