/*
 * Passes the engine-wide settings and the 2D calls straight to static functions of TGlobal and
 * TQuarn2D, with no argument checks of its own. It keeps no state, and the 0 it returns says
 * nothing about the outcome.
 */
#include "engine/commands/global_commands.h"

#include "engine/diagnostics/quarn2d.h"
#include "engine/global.h"

int Graphics3D(int width, int height, int depth, int mode, int rate) {
    TGlobal::Graphics3D(width, height, depth, mode, rate);
    return 0;
}
int AntiAlias(int samples) {
    TGlobal::AntiAlias(samples);
    return 0;
}
int Wireframe(int enable) {
    TGlobal::Wireframe(enable);
    return 0;
}
int AmbientLight(float red, float green, float blue) {
    TGlobal::AmbientLight(red, green, blue);
    return 0;
}
int ClearWorld(int entities, int brushes, int textures) {
    TGlobal::ClearWorld(entities, brushes, textures);
    return 0;
}
int Text(int x, int y, const std::string& text) {
    TQuarn2D::Text(x, y, text);
    return 0;
}
int BeginTolv2D() {
    TQuarn2D::BeginTolv2D();
    return 0;
}
int EndTolv2D() {
    TQuarn2D::EndTolv2D();
    return 0;
}
