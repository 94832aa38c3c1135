/*
 * Opens an SDL window with an OpenGL context and loads the GL entry points through GLEW, so
 * drawing can begin once the constructor returns. The steps build on one another, and a failed one
 * throws std::runtime_error.
 */
#include "bench/gl_window.h"

#include <GL/glew.h>

#include <stdexcept>
#include <string>

namespace bench {

GLWindow::GLWindow(int width, int height, const char* title) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("SDL_Init: ") + SDL_GetError());
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, 16);
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                               height, SDL_WINDOW_OPENGL);
    if (!window_) throw std::runtime_error(std::string("SDL_CreateWindow: ") + SDL_GetError());
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) throw std::runtime_error(std::string("SDL_GL_CreateContext: ") + SDL_GetError());
    SDL_GL_SetSwapInterval(0);
    glewExperimental = GL_TRUE;
    GLenum err = glewInit();
    // GLEW looks for an X display after loading the GL functions; without one, as under Wayland,
    // the functions are still usable.
    if (err != GLEW_OK && err != GLEW_ERROR_NO_GLX_DISPLAY)
        throw std::runtime_error("glewInit failed");
    if (!GLEW_ARB_vertex_buffer_object) throw std::runtime_error("no GL_ARB_vertex_buffer_object");
}

GLWindow::~GLWindow() {
    // The context goes before the window it was made for.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void GLWindow::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

void GLWindow::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace bench
