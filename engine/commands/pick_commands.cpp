#include "engine/commands/pick_commands.h"

TEntity* CameraPick(TCamera* cam, float x, float y) { return TPick::CameraPick(cam, x, y); }
TEntity* EntityPick(TEntity* ent, float range) { return TPick::EntityPick(ent, range); }
TEntity* LinePick(float x, float y, float z, float dx, float dy, float dz, float radius) {
    return TPick::LinePick(x, y, z, dx, dy, dz, radius);
}
int EntityVisible(TEntity* src, TEntity* dest) { return TPick::EntityVisible(src, dest); }
float PickedX() { return TPick::PickedX(); }
float PickedY() { return TPick::PickedY(); }
float PickedZ() { return TPick::PickedZ(); }
float PickedNX() { return TPick::PickedNX(); }
float PickedNY() { return TPick::PickedNY(); }
float PickedNZ() { return TPick::PickedNZ(); }
float PickedTime() { return TPick::PickedTime(); }
TEntity* PickedEntity() { return TPick::PickedEntity(); }
TSurface* PickedSurface() { return TPick::PickedSurface(); }
int PickedTriangle() { return TPick::PickedTriangle(); }
