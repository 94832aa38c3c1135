#include "engine/commands/brush_commands.h"

TBrush* CreateBrush(float red, float green, float blue) { return TBrush::CreateBrush(red, green, blue); }
TBrush* LoadBrush(const std::string& file, int flags, float u_scale, float v_scale) {
    return TBrush::LoadBrush(file, flags, u_scale, v_scale);
}
TBrush* GetEntityBrush(TEntity* entity) { return TBrush::GetEntityBrush(entity); }
TBrush* GetSurfaceBrush(TSurface* surface) { return TBrush::GetSurfaceBrush(surface); }
int FreeBrush(TBrush* brush) {
    brush->FreeBrush();
    return 0;
}
int BrushColor(TBrush* brush, float red, float green, float blue) {
    brush->BrushColor(red, green, blue);
    return 0;
}
int BrushAlpha(TBrush* brush, float alpha) {
    brush->BrushAlpha(alpha);
    return 0;
}
int BrushShininess(TBrush* brush, float shine) {
    brush->BrushShininess(shine);
    return 0;
}
int BrushTexture(TBrush* brush, TTexture* texture, int frame, int index) {
    brush->BrushTexture(texture, frame, index);
    return 0;
}
int BrushBlend(TBrush* brush, int blend) {
    brush->BrushBlend(blend);
    return 0;
}
int BrushFX(TBrush* brush, int fx) {
    brush->BrushFX(fx);
    return 0;
}
