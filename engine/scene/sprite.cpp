/*
 * Builds a sprite as a two-triangle square and stores the settings that shape it. The setters only
 * record values and recompute no matrix, so a change shows when rendering next builds the draw
 * matrix. Loading goes through CreateSprite, and a copy shares the square's surface but takes its
 * own brush.
 */
#include "engine/scene/sprite.h"

#include "engine/material/brush.h"
#include "engine/material/texture.h"

TSprite* TSprite::CreateSprite(TEntity* parent) {
    Ref<TSprite> sprite(new TSprite);
    sprite->class_name = "Sprite";
    sprite->AttachEntity(parent);

    TSurface* surf = sprite->CreateSurface(nullptr);
    surf->AddVertex(-1, -1, 0, 0, 1);
    surf->AddVertex(-1, 1, 0, 0, 0);
    surf->AddVertex(1, 1, 0, 1, 0);
    surf->AddVertex(1, -1, 0, 1, 1);
    // Both triangles share the diagonal from vertex 0 to vertex 2 and run the same way round, so
    // they face the same side.
    surf->AddTriangle(0, 1, 2);
    surf->AddTriangle(0, 2, 3);

    sprite->EntityFX(1);
    return sprite.get();
}

TSprite* TSprite::LoadSprite(const std::string& file, int flags, TEntity* parent) {
    // The texture first: should loading raise, no half-made sprite is left
    // in the scene.
    TTexture* texture = TTexture::LoadTexture(file, flags, nullptr);
    TSprite* sprite = CreateSprite(parent);
    if (texture) sprite->EntityTexture(texture, 0, 0);
    // The flags are tested bit by bit: the default 1 has neither bit and gets blend 3, while 3
    // contains bit 2 and skips the call.
    if ((flags & 2) == 0 && (flags & 4) == 0) sprite->EntityBlend(3);
    return sprite;
}

TEntity* TSprite::CopyEntity(TEntity* parent) {
    Ref<TSprite> sprite(new TSprite);
    CopyBaseEntity(sprite.get(), parent);

    sprite->auto_fade = auto_fade;
    sprite->fade_near = fade_near;
    sprite->fade_far = fade_far;
    if (brush) sprite->brush = brush->Copy();

    sprite->no_surfs = no_surfs;
    sprite->surf_list = surf_list;
    sprite->mat_sp = mat_sp;

    sprite->angle = angle;
    sprite->scale_x = scale_x;
    sprite->scale_y = scale_y;
    sprite->handle_x = handle_x;
    sprite->handle_y = handle_y;
    sprite->view_mode = view_mode;
    return sprite.get();
}

int TSprite::RotateSprite(float new_angle) {
    angle = new_angle;
    return 0;
}

int TSprite::ScaleSprite(float x_scale, float y_scale) {
    scale_x = x_scale;
    scale_y = y_scale;
    return 0;
}

int TSprite::HandleSprite(float hx, float hy) {
    handle_x = hx;
    handle_y = hy;
    return 0;
}

int TSprite::SpriteViewMode(int mode) {
    view_mode = mode;
    return 0;
}
