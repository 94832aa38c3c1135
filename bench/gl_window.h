// An SDL2 window with a compatibility OpenGL context, asked for with the
// buffers the engine asks for (double, depth, accumulation), swaps unpaced.
#pragma once

#include <SDL.h>

namespace bench {

class GLWindow {
public:
    GLWindow(int width, int height, const char* title);
    ~GLWindow();
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    // Drains the window's pending events, as a program's key queries do.
    void PumpEvents();
    void Swap();

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

}  // namespace bench
