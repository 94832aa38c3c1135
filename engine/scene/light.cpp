#include "engine/scene/light.h"

#include <algorithm>

#include "platform/gl.h"

TLight* TLight::CreateLight(int type, TEntity* parent) {
    RequireGLContext("CreateLight");
    if (light_count >= max_lights) return nullptr;
    Ref<TLight> light(new TLight);
    light->light_type = type;
    light->class_name = "Light";
    light->TakeGLLight();
    light_list->AddLast(light.get());
    light->AttachEntity(parent);
    return light.get();
}

void TLight::TakeGLLight() {
    ++light_count;
    const GLenum id = static_cast<GLenum>((*gl_light_ids)[light_count - 1]);
    glEnable(id);
    const GLfloat white[4] = {1, 1, 1, 1};
    glLightfv(id, GL_SPECULAR, white);
    if (light_type > 1) glLightf(id, GL_CONSTANT_ATTENUATION, 0.0f);
    if (light_type == 3) glLightf(id, GL_SPOT_EXPONENT, 10.0f);
}

namespace {

// Lights in ent's subtree, ent included: the lights a copy of it would add.
int CountLights(TEntity* ent) {
    int n = dynamic_cast<TLight*>(ent) ? 1 : 0;
    for (TEntity* child : ent->child_list) n += CountLights(child);
    return n;
}

// OpenGL refuses a spot cutoff outside 0..90 other than 180, and a negative
// attenuation, and then keeps what the light held before (perhaps another
// light's values): the nearest value it accepts is sent instead.
float AcceptedCutoff(float half_angle) {
    // 135 lies halfway between 90 and 180; NaN gives 180, no cone.
    if (!(half_angle <= 135)) return 180;
    return std::clamp(half_angle, 0.0f, 90.0f);
}

float AcceptedAttenuation(float a) { return a > 0 ? a : 0.0f; }

}  // namespace

TEntity* TLight::CopyEntity(TEntity* parent) {
    // Like CreateLight: no light past the eighth, and then nothing is made.
    // The copied subtree may hold lights of its own, which count too.
    RequireGLContext("CopyEntity");
    if (light_count + CountLights(this) > max_lights) return nullptr;
    Ref<TLight> light(new TLight);
    CopyBaseEntity(light.get(), parent);
    light_list->AddLast(light.get());
    light->light_type = light_type;
    light->range = range;
    light->red = red;
    light->green = green;
    light->blue = blue;
    light->inner_ang = inner_ang;
    light->outer_ang = outer_ang;
    light->TakeGLLight();
    return light.get();
}

int TLight::FreeEntity() {
    Ref<TLight> keep(this);
    TEntity::FreeEntity();
    // Only a light that was still listed gives its OpenGL light back, so a
    // second free cannot push the count below the lights that exist.
    if (light_list && light_list->Remove(this) && light_count > 0) {
        --light_count;
        if (GLContextReady()) glDisable(static_cast<GLenum>((*gl_light_ids)[light_count]));
    }
    return 0;
}

int TLight::Update() {
    RequireGLContext("LightUpdate");
    ++light_index;
    if (light_index > light_count || light_index > max_lights) light_index = 1;
    const GLenum id = static_cast<GLenum>((*gl_light_ids)[light_index - 1]);

    if (Hidden()) {
        glDisable(id);
        return 0;
    }

    glEnable(id);
    glPushMatrix();
    glMultMatrixf(mat.Data());

    const GLfloat directional[4] = {0, 0, 1, 0};
    const GLfloat positional[4] = {0, 0, 0, 1};
    glLightfv(id, GL_POSITION, light_type > 1 ? positional : directional);
    const GLfloat diffuse[4] = {red, green, blue, 1};
    glLightfv(id, GL_DIFFUSE, diffuse);

    // Every value this light's type depends on is sent again: the OpenGL
    // light may have served a light of another type before.
    const GLfloat white[4] = {1, 1, 1, 1};
    glLightfv(id, GL_SPECULAR, white);
    if (light_type > 1) {
        glLightf(id, GL_CONSTANT_ATTENUATION, 0.0f);
        glLightf(id, GL_LINEAR_ATTENUATION, AcceptedAttenuation(range));
    }
    if (light_type == 3) {
        const GLfloat down_z[3] = {0, 0, -1};
        glLightfv(id, GL_SPOT_DIRECTION, down_z);
        glLightf(id, GL_SPOT_EXPONENT, 10.0f);
        glLightf(id, GL_SPOT_CUTOFF, AcceptedCutoff(outer_ang));
    } else {
        glLightf(id, GL_SPOT_CUTOFF, 180.0f);
    }

    glPopMatrix();
    return 0;
}

int TLight::LightRange(float new_range) {
    range = 1.0f / new_range;
    return 0;
}

int TLight::LightColor(float r, float g, float b) {
    red = r / 255.0f;
    green = g / 255.0f;
    blue = b / 255.0f;
    return 0;
}

int TLight::LightConeAngles(float inner, float outer) {
    inner_ang = inner / 2.0f;
    outer_ang = outer / 2.0f;
    return 0;
}
