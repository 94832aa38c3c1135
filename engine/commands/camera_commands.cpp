/*
 * Forwards camera settings and queries to TCamera, with the camera pointer going through Require
 * before its member is called. Projection takes two steps: CameraProject computes the position,
 * and the three Projected functions read it from static TCamera fields, so it is shared by all
 * cameras rather than kept for each one.
 */
#include "engine/commands/camera_commands.h"

#include "engine/commands/require.h"

// There is no camera to check yet, and parent may be null, which is its default.
TCamera* CreateCamera(TEntity* parent) { return TCamera::CreateCamera(parent); }
int CameraViewport(TCamera* cam, int x, int y, int width, int height) {
    Require(cam, __func__).CameraViewport(x, y, width, height);
    return 0;
}
int CameraClsColor(TCamera* cam, float red, float green, float blue) {
    Require(cam, __func__).CameraClsColor(red, green, blue);
    return 0;
}
int CameraClsMode(TCamera* cam, int color, int zbuffer) {
    Require(cam, __func__).CameraClsMode(color, zbuffer);
    return 0;
}
int CameraRange(TCamera* cam, float near_dist, float far_dist) {
    Require(cam, __func__).CameraRange(near_dist, far_dist);
    return 0;
}
int CameraZoom(TCamera* cam, float zoom) {
    Require(cam, __func__).CameraZoom(zoom);
    return 0;
}
int CameraProjMode(TCamera* cam, int mode) {
    Require(cam, __func__).CameraProjMode(mode);
    return 0;
}
int CameraFogMode(TCamera* cam, int mode) {
    Require(cam, __func__).CameraFogMode(mode);
    return 0;
}
int CameraFogColor(TCamera* cam, float red, float green, float blue) {
    Require(cam, __func__).CameraFogColor(red, green, blue);
    return 0;
}
int CameraFogRange(TCamera* cam, float near_dist, float far_dist) {
    Require(cam, __func__).CameraFogRange(near_dist, far_dist);
    return 0;
}
int CameraProject(TCamera* cam, float x, float y, float z) {
    Require(cam, __func__).CameraProject(x, y, z);
    return 0;
}
// Read all three values before projecting another point, even through a different camera, because
// the fields are static.
float ProjectedX() { return TCamera::projected_x; }
float ProjectedY() { return TCamera::projected_y; }
float ProjectedZ() { return TCamera::projected_z; }
int EntityInView(TEntity* ent, TCamera* cam) {
    // A separate statement puts the camera's check ahead of the entity's, so with both pointers
    // null the camera is dealt with first.
    TCamera& camera = Require(cam, __func__);
    return static_cast<int>(camera.EntityInView(&Require(ent, __func__)));
}
