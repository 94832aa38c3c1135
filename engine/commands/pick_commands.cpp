/*
 * Starts picks through TPick's static functions and reads their results back from there. The
 * results are shared by all callers, so read them before another pick replaces them.
 */
#include "engine/commands/pick_commands.h"

#include "engine/commands/require.h"

TEntity* CameraPick(TCamera* cam, float x, float y) {
    // TPick takes a pointer, so the reference that Require gives is turned back into one after the
    // null check.
    return TPick::CameraPick(&Require(cam, __func__), x, y);
}
TEntity* EntityPick(TEntity* ent, float range) {
    return TPick::EntityPick(&Require(ent, __func__), range);
}
TEntity* LinePick(float x, float y, float z, float dx, float dy, float dz, float radius) {
    return TPick::LinePick(x, y, z, dx, dy, dz, radius);
}
int EntityVisible(TEntity* src, TEntity* dest) {
    // Separate nouns let the error tell which of the two entities was null.
    return TPick::EntityVisible(&Require(src, __func__, "the source entity"),
                                &Require(dest, __func__, "the destination entity"));
}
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
