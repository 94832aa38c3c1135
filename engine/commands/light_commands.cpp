#include "engine/commands/light_commands.h"

TLight* CreateLight(int type, TEntity* parent) { return TLight::CreateLight(type, parent); }
int LightRange(TLight* light, float range) {
    light->LightRange(range);
    return 0;
}
int LightColor(TLight* light, float red, float green, float blue) {
    light->LightColor(red, green, blue);
    return 0;
}
int LightConeAngles(TLight* light, float inner, float outer) {
    light->LightConeAngles(inner, outer);
    return 0;
}
