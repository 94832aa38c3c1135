// Camera commands. Each forwards to the TCamera member of the same name.
// Colours are 0 to 255; viewports are given with their top-left corner in
// window pixels, y growing downwards.
#pragma once

#include "engine/scene/camera.h"

TCamera* CreateCamera(TEntity* parent = nullptr);
// A viewport of no area (a width or height of 0 or less) shows nothing and
// changes nothing: RenderWorld passes the camera over.
int CameraViewport(TCamera* cam, int x, int y, int width, int height);
int CameraClsColor(TCamera* cam, float red, float green, float blue);
int CameraClsMode(TCamera* cam, int color, int zbuffer);
// Near and far clipping distances; a new camera has 1 and 1000.
int CameraRange(TCamera* cam, float near_dist, float far_dist);
int CameraZoom(TCamera* cam, float zoom);
int CameraProjMode(TCamera* cam, int mode);
int CameraFogMode(TCamera* cam, int mode);
int CameraFogColor(TCamera* cam, float red, float green, float blue);
int CameraFogRange(TCamera* cam, float near_dist, float far_dist);
// Stores the screen position of a world point for ProjectedX/Y/Z.
int CameraProject(TCamera* cam, float x, float y, float z);
// The result of the last CameraProject.
float ProjectedX();
float ProjectedY();
float ProjectedZ();
// Whether the entity is in the camera's view of the last rendered frame: the
// camera's answer truncated to an int, so 0 means not visible.
int EntityInView(TEntity* ent, TCamera* cam);
