/*
 * Draws overlay text and swaps the OpenGL state between the 2D layer and the engine through
 * TGlobal's push and pop, which must alternate.
 */
#include "engine/diagnostics/quarn2d.h"

#include "engine/global.h"
#include "platform/debug_text.h"
#include "platform/gl.h"

int TQuarn2D::Text(int x, int y, const std::string& text) {
    RequireGLContext("Text");
    glActiveTextureARB(GL_TEXTURE0);
    glClientActiveTextureARB(GL_TEXTURE0);
    glDisable(GL_LIGHTING);
    glColor3f(1, 1, 1);
    glEnable(GL_BLEND);
    DrawDebugText(text, x, y);
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    return 0;
}

int TQuarn2D::BeginTolv2D() {
    RequireGLContext("BeginTolv2D");
    TGlobal::PopGLState();
    return 0;
}

int TQuarn2D::EndTolv2D() {
    RequireGLContext("EndTolv2D");
    // Saves first, because the calls after it overwrite the 2D layer's state.
    TGlobal::PushGLState();
    TGlobal::EnableStates();
    glDisable(GL_TEXTURE_2D);
    TGlobal::SetDefaultStates3D();
    return 0;
}
