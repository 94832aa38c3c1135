// TBrush: the engine's material.
//
// A colour, an alpha, a shininess, a blend mode, effect bits and up to eight
// texture layers sharing one animation frame. Brushes are plain values that
// are copied far more often than shared; the textures inside them are shared.
//
// Blend modes: 0 not set (the other brush's mode applies when merging; drawn
// like 1), 1 alpha, 2 multiply, 3 add.
// Effect bits: 1 full bright, 2 vertex colours, 4 flat shading, 8 no fog,
// 16 both sides, 32 always alpha blended.
#pragma once

#include <array>
#include <string>

#include "engine/forward.h"
#include "engine/material/texture.h"

class TBrush : public RefCounted {
public:
    static constexpr int kMaxTextures = 8;

    int no_texs = 0;  // slots 0 .. no_texs-1 are considered when drawing
    std::string name;
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;
    float shine = 0.0f;
    int blend = 0;
    int fx = 0;
    int tex_frame = 0;  // frame shown for every texture of the brush
    std::array<Ref<TTexture>, kMaxTextures> tex;

    // A new brush with every field copied, name and tex_frame included; the
    // slots refer to the same textures. Like every brush a function here
    // makes, it is owned by nobody until the caller holds it in a Ref.
    virtual TBrush* Copy();
    // Drops the caller's brush: deletes it when nothing else holds it, else
    // leaves it to its holders. The caller's pointer is not used afterwards.
    virtual int FreeBrush();

    // Colours are 0 to 255.
    static TBrush* CreateBrush(float red = 255.0f, float green = 255.0f, float blue = 255.0f);
    // A brush whose slot 0 is LoadTexture(file, flags) (null when the file is
    // not found) and no_texs 1. The two floats have no effect.
    static TBrush* LoadBrush(const std::string& file, int flags = 1, float u_scale = 1.0f,
                             float v_scale = 1.0f);

    virtual int BrushColor(float red, float green, float blue);
    virtual int BrushAlpha(float alpha);
    virtual int BrushShininess(float shine);
    // Puts a texture into slot `index` and makes `frame` (clamped to the
    // texture's frames) the brush's frame. A null texture clears the slot; an
    // index outside 0 to 7 is ignored.
    virtual int BrushTexture(TTexture* texture, int frame = 0, int index = 0);
    virtual int BrushBlend(int blend);
    virtual int BrushFX(int fx);

    // New copies of an entity's or a surface's brush (null for a null one).
    static TBrush* GetEntityBrush(TEntity* entity);
    static TBrush* GetSurfaceBrush(TSurface* surface);

    // 1 when the two brushes would draw alike: equal colour, alpha, shine,
    // blend, fx and slot count, and in every slot the same texture (or none)
    // with equal texture blend and coords. name and tex_frame do not count.
    static int CompareBrushes(const TBrush* a, const TBrush* b);

    // Copies every field but tex_frame into this brush (the painting rule of
    // surfaces, entities and meshes); textures are shared.
    void CopyPaintFrom(const TBrush& other);

    // The texture-slot rule shared by BrushTexture and EntityTexture.
    void SetTextureSlot(TTexture* texture, int frame, int index);
};
