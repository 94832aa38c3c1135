// TSprite: a mesh of one textured square, normally drawn facing the camera.
//
// The square is an ordinary one-surface mesh, (-1, -1) to (1, 1) in the z = 0
// plane, drawn full-bright. What makes it a sprite are its drawing settings:
// rendering builds the draw matrix mat_sp from them for every camera. In free
// mode (view_mode 2) the square keeps the sprite's own orientation and only
// the scale applies; in every other mode it faces the camera, turned by
// `angle` about the view axis, scaled, and placed so that the handle point
// sits at the sprite's position.
#pragma once

#include <string>

#include "engine/mesh/mesh.h"

class TSprite : public TMesh {
public:
    float angle = 0;               // roll in degrees (camera-facing only)
    float scale_x = 1, scale_y = 1;
    float handle_x = 0, handle_y = 0;  // camera-facing only
    int view_mode = 1;             // 2 free; anything else faces the camera

    // A copy sharing the square's surface, with its own brush copy.
    TEntity* CopyEntity(TEntity* parent) override;

    static TSprite* CreateSprite(TEntity* parent = nullptr);
    // A sprite textured with the image file (untextured when the file does
    // not load); without the alpha (2) or masked (4) flag it blends additively.
    static TSprite* LoadSprite(const std::string& file, int flags = 1, TEntity* parent = nullptr);

    virtual int RotateSprite(float angle);
    virtual int ScaleSprite(float sx, float sy);
    virtual int HandleSprite(float hx, float hy);
    virtual int SpriteViewMode(int mode);
};
