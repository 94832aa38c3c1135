// Commands of the engine-wide settings and the 2D hand-over.
#pragma once

#include <string>

int Graphics3D(int width, int height, int depth = 0, int mode = 0, int rate = 60);
int AntiAlias(int samples);
int Wireframe(int enable);
int AmbientLight(float red, float green, float blue);
int ClearWorld(int entities = 1, int brushes = 1, int textures = 1);
int Text(int x, int y, const std::string& text);
int BeginTolv2D();
int EndTolv2D();
