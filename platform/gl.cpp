/*
 * Keeps one flag for whether OpenGL may be called, and turns a call made too early into a runtime
 * exception naming the operation.
 */
#include "platform/gl.h"

#include <string>

#include "platform/error.h"

namespace {
bool g_context_ready = false;
}

bool GLContextReady() { return g_context_ready; }
void SetGLContextReady(bool ready) { g_context_ready = ready; }

void RequireGLContext(const char* operation) {
    if (!g_context_ready)
        ThrowRuntimeException(std::string(operation) +
                              ": no OpenGL context: call Graphics3D first");
}
