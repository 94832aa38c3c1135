#include "engine/commands/camera_commands.h"

TCamera* CreateCamera(TEntity* parent) { return TCamera::CreateCamera(parent); }
int CameraViewport(TCamera* cam, int x, int y, int width, int height) {
    cam->CameraViewport(x, y, width, height);
    return 0;
}
int CameraClsColor(TCamera* cam, float red, float green, float blue) {
    cam->CameraClsColor(red, green, blue);
    return 0;
}
int CameraClsMode(TCamera* cam, int color, int zbuffer) {
    cam->CameraClsMode(color, zbuffer);
    return 0;
}
int CameraRange(TCamera* cam, float near_dist, float far_dist) {
    cam->CameraRange(near_dist, far_dist);
    return 0;
}
int CameraZoom(TCamera* cam, float zoom) {
    cam->CameraZoom(zoom);
    return 0;
}
int CameraProjMode(TCamera* cam, int mode) {
    cam->CameraProjMode(mode);
    return 0;
}
int CameraFogMode(TCamera* cam, int mode) {
    cam->CameraFogMode(mode);
    return 0;
}
int CameraFogColor(TCamera* cam, float red, float green, float blue) {
    cam->CameraFogColor(red, green, blue);
    return 0;
}
int CameraFogRange(TCamera* cam, float near_dist, float far_dist) {
    cam->CameraFogRange(near_dist, far_dist);
    return 0;
}
int CameraProject(TCamera* cam, float x, float y, float z) {
    cam->CameraProject(x, y, z);
    return 0;
}
float ProjectedX() { return TCamera::projected_x; }
float ProjectedY() { return TCamera::projected_y; }
float ProjectedZ() { return TCamera::projected_z; }
int EntityInView(TEntity* ent, TCamera* cam) { return static_cast<int>(cam->EntityInView(ent)); }
