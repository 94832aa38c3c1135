// TLight: an entity that drives one of the eight fixed-function OpenGL lights.
//
// Lights are numbered by their place in light_list: during each camera's
// light walk the k-th listed light (from 0) drives OpenGL light k. The camera
// restarts the numbering (light_index = 0) at the end of its Update, so a
// light created or freed between frames never shifts the others off their
// list position.
//
// Update sends every OpenGL value the light's type needs, every time, so a
// light number that passes from one light to another (after a light earlier
// in the list is freed) never keeps a value of its former owner.
//
// Types: 1 directional (along the entity's own +z), 2 point, 3 spot; every
// value above 1 is positional, only 3 adds the cone.
#pragma once

#include <array>

#include "engine/scene/entity.h"

class TLight : public TEntity {
public:
    int light_type = 0;
    float range = 0.001f;  // reciprocal of the range, sent as linear attenuation
    float red = 1, green = 1, blue = 1;  // diffuse colour, 0..1
    float inner_ang = 0;   // half the inner cone angle, degrees; stored only
    float outer_ang = 45;  // half the outer cone angle, degrees; the spot cutoff

    // Lights in creation order. Made by InitEngineModule.
    static inline TList<TLight>* light_list = nullptr;
    // Lights created and not freed; always the length of light_list.
    static inline int light_count = 0;
    static constexpr int max_lights = 8;
    // GL_LIGHT0 .. GL_LIGHT7 by number. Made by InitEngineModule.
    static inline std::array<int, 8>* gl_light_ids = nullptr;
    // 1-based number of the OpenGL light taken by the last Update; 0 before
    // a camera's light walk.
    static inline int light_index = 0;

    TEntity* CopyEntity(TEntity* parent) override;
    // Takes the next OpenGL light and sets it under the current modelview
    // matrix (the camera's view).
    int Update() override;
    int FreeEntity() override;

    // A new light, or null when eight lights exist.
    static TLight* CreateLight(int type, TEntity* parent);

    virtual int LightRange(float range);
    // 0 to 255 each.
    virtual int LightColor(float red, float green, float blue);
    // Whole cone angles in degrees; halves are stored.
    virtual int LightConeAngles(float inner, float outer);

private:
    // Counts the light and sets up the OpenGL light it takes at creation.
    void TakeGLLight();
};
