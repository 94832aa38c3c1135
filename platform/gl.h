// OpenGL for the engine: GLEW's declarations first, then GLU.
#pragma once

#include <GL/glew.h>
#include <GL/glu.h>

// Whether Graphics3D has made a context current and loaded the entry points.
bool GLContextReady();
void SetGLContextReady(bool ready);

// Raises a RuntimeError naming `operation` and Graphics3D when no context is
// ready, instead of calling through a null entry point.
void RequireGLContext(const char* operation);
