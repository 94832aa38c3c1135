/*
 * Creates lights through TLight's static factory, which gets a null parent as it is, and edits
 * them through Require, so a null light raises an error before any member runs.
 */
#include "engine/commands/light_commands.h"

#include "engine/commands/require.h"

TLight* CreateLight(int type, TEntity* parent) { return TLight::CreateLight(type, parent); }
int LightRange(TLight* light, float range) {
    Require(light, __func__).LightRange(range);
    return 0;
}
int LightColor(TLight* light, float red, float green, float blue) {
    Require(light, __func__).LightColor(red, green, blue);
    return 0;
}
int LightConeAngles(TLight* light, float inner, float outer) {
    Require(light, __func__).LightConeAngles(inner, outer);
    return 0;
}
