#include "engine/material/brush.h"

#include "engine/mesh/surface.h"
#include "engine/scene/entity.h"

TBrush* TBrush::Copy() {
    TBrush* b = new TBrush;
    b->CopyPaintFrom(*this);
    b->tex_frame = tex_frame;
    return b;
}

// A brush handed to the caller (CreateBrush, LoadBrush, Copy, GetEntityBrush,
// GetSurfaceBrush) is counted by nobody until a surface or entity holds it, so
// the caller's FreeBrush stands for dropping the caller's reference. A brush
// that something holds stays for its holders.
int TBrush::FreeBrush() {
    if (RefCount() == 0) delete this;
    return 0;
}

TBrush* TBrush::CreateBrush(float r, float g, float b) {
    TBrush* brush = new TBrush;
    brush->red = r / 255.0f;
    brush->green = g / 255.0f;
    brush->blue = b / 255.0f;
    return brush;
}

TBrush* TBrush::LoadBrush(const std::string& file, int flags, float, float) {
    TBrush* brush = new TBrush;
    brush->tex[0] = TTexture::LoadTexture(file, flags);
    brush->no_texs = 1;
    return brush;
}

int TBrush::BrushColor(float r, float g, float b) {
    red = r / 255.0f;
    green = g / 255.0f;
    blue = b / 255.0f;
    return 0;
}

int TBrush::BrushAlpha(float a) {
    alpha = a;
    return 0;
}

int TBrush::BrushShininess(float s) {
    shine = s;
    return 0;
}

int TBrush::BrushTexture(TTexture* texture, int frame, int index) {
    SetTextureSlot(texture, frame, index);
    return 0;
}

void TBrush::SetTextureSlot(TTexture* texture, int frame, int index) {
    if (index < 0 || index >= kMaxTextures) return;
    tex[static_cast<std::size_t>(index)] = texture;
    if (index + 1 > no_texs) no_texs = index + 1;
    // A null texture has no frames to clamp against: the frame only needs to
    // be a valid index.
    if (texture && frame > texture->no_frames - 1) frame = texture->no_frames - 1;
    if (frame < 0) frame = 0;
    tex_frame = frame;
}

int TBrush::BrushBlend(int b) {
    blend = b;
    return 0;
}

int TBrush::BrushFX(int f) {
    fx = f;
    return 0;
}

TBrush* TBrush::GetEntityBrush(TEntity* entity) {
    if (!entity || !entity->brush) return nullptr;
    return entity->brush->Copy();
}

TBrush* TBrush::GetSurfaceBrush(TSurface* surface) {
    if (!surface || !surface->brush) return nullptr;
    return surface->brush->Copy();
}

int TBrush::CompareBrushes(const TBrush* a, const TBrush* b) {
    if (!a || !b) return a == b ? 1 : 0;
    if (a->no_texs != b->no_texs || a->red != b->red || a->green != b->green || a->blue != b->blue ||
        a->alpha != b->alpha || a->shine != b->shine || a->blend != b->blend || a->fx != b->fx)
        return 0;
    for (int i = 0; i < kMaxTextures; ++i) {
        const TTexture* ta = a->tex[static_cast<std::size_t>(i)].get();
        const TTexture* tb = b->tex[static_cast<std::size_t>(i)].get();
        if (!ta && !tb) continue;
        if (!ta || !tb) return 0;
        // Each texture owns its frame names, so the same names means the same
        // texture: two loads that were not shared never draw as one.
        if (ta != tb || ta->blend != tb->blend || ta->coords != tb->coords) return 0;
    }
    return 1;
}

void TBrush::CopyPaintFrom(const TBrush& o) {
    no_texs = o.no_texs;
    name = o.name;
    red = o.red;
    green = o.green;
    blue = o.blue;
    alpha = o.alpha;
    shine = o.shine;
    blend = o.blend;
    fx = o.fx;
    tex = o.tex;
}
