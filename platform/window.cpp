/*
 * Keeps one SDL window with its OpenGL context in file-level state and presents frames through it.
 * OpenGraphicsWindow creates the pair on the first call and reuses it afterwards, then applies the
 * mode, stores the size and resets the 2D state and the frame clock. PresentFrame paces itself
 * from the rate and time stored there, and does nothing without a window. A failed SDL call leaves
 * its reason in g_error, which the next open clears.
 */
#include "platform/window.h"

#include <SDL.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/gl.h"
#include "platform/keyboard.h"

namespace {

GraphicsDriver g_gl_driver{"OpenGL"};
GraphicsDriver* g_driver = nullptr;
int g_default_flags = kGraphicsBackBuffer;

SDL_Window* g_window = nullptr;
SDL_GLContext g_context = nullptr;
int g_width = 0, g_height = 0, g_rate = 0;
std::string g_error;

using Clock = std::chrono::steady_clock;
Clock::time_point g_last_present{};
// Last interval handed to SDL, so that PresentFrame does not set the same one again on every
// frame. -2 matches none of the values used here, which forces the next call through.
int g_swap_interval = -2;  // unknown until first set

void SetSwapInterval(int interval) {
    if (interval == g_swap_interval) return;
    SDL_GL_SetSwapInterval(interval);
    g_swap_interval = interval;
}

// Reads SDL_GetError at once, since a later SDL call may replace the message. Returns false so
// that callers can return its result directly.
bool Fail(const std::string& what) {
    g_error = what + ": " + SDL_GetError();
    return false;
}

// SDL reads these attributes when the window and context are created, so they have to be set
// before both. Flags passed while a window is already open therefore do not change its buffers.
void RequestBuffers(int flags) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, (flags & kGraphicsAlphaBuffer) ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, (flags & kGraphicsBackBuffer) ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, (flags & kGraphicsDepthBuffer) ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, (flags & kGraphicsStencilBuffer) ? 8 : 0);
    int accum = (flags & kGraphicsAccumBuffer) ? 16 : 0;
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, accum);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, accum);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, accum);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, accum);
}

// Full screen at the closest mode the display offers, or a plain window.
bool ApplyMode(int width, int height, int depth, int rate) {
    // Depth 0 means windowed: full screen is left first, then the size is set, and rate plays no
    // part in the mode.
    if (depth == 0) {
        SDL_SetWindowFullscreen(g_window, 0);
        SDL_SetWindowSize(g_window, width, height);
        return true;
    }
    SDL_DisplayMode want{};
    want.w = width;
    want.h = height;
    want.refresh_rate = rate;
    // Depths up to 16 ask for a 16-bit format and larger ones for 8 bits per channel. SDL may
    // answer with a different size or rate, and got, not want, is what gets applied.
    want.format = depth <= 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
    SDL_DisplayMode got{};
    if (!SDL_GetClosestDisplayMode(SDL_GetWindowDisplayIndex(g_window), &want, &got))
        return Fail("no display mode close to " + std::to_string(width) + "x" +
                    std::to_string(height) + "x" + std::to_string(depth));
    if (SDL_SetWindowDisplayMode(g_window, &got) != 0) return Fail("cannot set display mode");
    if (SDL_SetWindowFullscreen(g_window, SDL_WINDOW_FULLSCREEN) != 0)
        return Fail("cannot switch to full screen");
    return true;
}

// The 2D layer's state: pixels of the window, origin top left.
void Setup2D() {
    glViewport(0, 0, g_width, g_height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is the height and top is 0, which turns y downwards: in a 640x480 window (0, 0) is
    // the top left corner and (640, 480) the bottom right. Needs the context current and g_width
    // and g_height already set.
    glOrtho(0, g_width, g_height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
}

}  // namespace

GraphicsDriver* GLDriver2D() { return &g_gl_driver; }

void SelectGraphicsDriver(GraphicsDriver* driver, int default_flags) {
    g_driver = driver;
    g_default_flags = default_flags;
}

bool OpenGraphicsWindow(int width, int height, int depth, int rate, int flags) {
    if (!g_driver) g_driver = GLDriver2D();
    if (flags == 0) flags = g_default_flags;
    g_error.clear();
    if (width <= 0 || height <= 0) {
        g_error = "invalid size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    if (!g_window) {
        // SDL would turn SIGINT and SIGTERM into a quit event, which the
        // engine never reads (closing the window does not end a program), so
        // Ctrl+C and kill would do nothing; left alone they end the program.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return Fail("cannot start the video system");
        RequestBuffers(flags);
        g_window = SDL_CreateWindow("Norrix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    width, height, SDL_WINDOW_OPENGL);
        if (!g_window) return Fail("cannot create the window");
        g_context = SDL_GL_CreateContext(g_window);
        if (!g_context) {
            // The message is recorded before the window is destroyed. Clearing g_window then makes
            // the next call start from creation instead of using a window without a context.
            Fail("cannot create the OpenGL context");
            SDL_DestroyWindow(g_window);
            g_window = nullptr;
            return false;
        }
    }
    if (SDL_GL_MakeCurrent(g_window, g_context) != 0) return Fail("cannot make the context current");
    if (!ApplyMode(width, height, depth, rate)) return false;
    g_width = width;
    g_height = height;
    g_rate = rate;
    // A new context need not have the interval the old one had, so the remembered value is dropped
    // and the 0 below really reaches SDL.
    g_swap_interval = -2;
    SetSwapInterval(0);
    Setup2D();
    g_last_present = Clock::now();
    return true;
}

const char* GraphicsWindowError() { return g_error.c_str(); }
bool GraphicsWindowOpen() { return g_window != nullptr; }
int GraphicsWindowWidth() { return g_width; }
int GraphicsWindowHeight() { return g_height; }

// The context goes before the window it was made for. Clearing both pointers lets a later open
// build a new pair.
void CloseGraphicsWindow() {
    if (g_context) SDL_GL_DeleteContext(g_context);
    if (g_window) SDL_DestroyWindow(g_window);
    g_context = nullptr;
    g_window = nullptr;
    SetGLContextReady(false);
}

void PresentFrame(int sync) {
    if (!g_window) return;
    if (sync < 0) {
        int rate = g_rate > 0 ? g_rate : 60;
        auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
        // At 50 Hz the period is 20 ms: a call 12 ms after the last present sleeps about 8 ms,
        // while one 35 ms after it goes straight on. The clock restarts at the actual present, so
        // a late frame is not followed by a burst of short ones.
        auto due = g_last_present + period;
        while (Clock::now() < due) std::this_thread::sleep_until(due);
        SetSwapInterval(0);
    } else {
        SetSwapInterval(sync > 0 ? 1 : 0);
    }
    SDL_GL_SwapWindow(g_window);
    g_last_present = Clock::now();
}

void ProcessWindowEvents() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Repeats are skipped, so a held key counts as one press. Other events are taken off the
        // queue and dropped.
        if (e.type == SDL_KEYDOWN && !e.key.repeat) RecordKeyPress(e.key.keysym.scancode);
    }
}

void SetMousePosition(int x, int y) {
    if (g_window) SDL_WarpMouseInWindow(g_window, x, y);
}
