/*
 * Opens the shared window and reads pixels, integers and errors back from OpenGL. The reading
 * helpers need the current context that EnsureGraphics makes.
 */
#include "tests/gl/gl_fixture.h"

#include <cstdlib>
#include <ostream>

#include "engine/global.h"
#include "engine/module.h"
#include "platform/gl.h"

void PrintTo(const Pixel& p, std::ostream* os) {
    *os << "(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a) << ")";
}

void EnsureGraphics() {
    static bool open = false;
    if (open) return;
    // The final 0 leaves a value already set in the environment alone.
    setenv("MESA_EXTENSION_OVERRIDE", "-GL_EXT_framebuffer_sRGB", 0);
    InitEngineModule();
    TGlobal::Graphics3D(640, 480, 16, 2, 60);
    open = true;
}

Pixel ReadPixel(int x, int y) {
    unsigned char rgba[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // OpenGL counts rows from the bottom: with a height of 480, y = 0 reads row 479.
    glReadPixels(x, TGlobal::graphics_height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return Pixel{rgba[0], rgba[1], rgba[2], rgba[3]};
}

int GetInt(unsigned int name) {
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

std::string DrainGLErrors() {
    std::string text;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        if (!text.empty()) text += " ";
        const GLubyte* s = gluErrorString(e);
        text += s ? reinterpret_cast<const char*>(s) : "GL error " + std::to_string(e);
    }
    return text;
}
