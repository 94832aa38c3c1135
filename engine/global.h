// TGlobal: the engine-wide settings and the operations that act on them.
// No TGlobal object is ever made; everything is class-level.
#pragma once

#include <array>

#include "engine/forward.h"

class TGlobal {
public:
    // Sub-pixel offsets of the anti-aliasing passes: row i is pass i's x and y
    // offset in pixels. Made by InitEngineModule.
    using JitterTable = std::array<std::array<float, 2>, 16>;

    static inline int graphics_width = 0;
    static inline int graphics_height = 0;
    static inline int graphics_mode = 0;
    static inline int graphics_depth = 0;  // colour depth requested, 0 = window
    static inline int graphics_rate = 0;
    static inline float ambient_red = 0.5f, ambient_green = 0.5f, ambient_blue = 0.5f;
    static inline int use_vbo = 0;  // copied into each new surface
    static inline int aa_enabled = 0;
    static inline int aa_passes = 0;
    static inline int aa_pass = 0;
    static inline JitterTable* jitter = nullptr;

    // Opens the window (depth 0 for modes other than 0 and 1, which ask for
    // full screen at depth, 16 when 0) and puts OpenGL into the engine's state.
    // Raises a RuntimeError when the window, its context or the extension
    // loader fails.
    static int Graphics3D(int width, int height, int depth = 0, int mode = 0, int rate = 60);
    static int GraphicsInit();
    static int EnableStates();

    // 0 off (keeping the pattern); 1 to 16 samples from the published tables;
    // counts without a table switch anti-aliasing off and clear the pass count.
    static int AntiAlias(int samples);
    static int Wireframe(int enable);
    static int AmbientLight(float red, float green, float blue);
    static int ClearWorld(int entities = 1, int brushes = 1, int textures = 1);

    // Saves and restores the state of the window's 2D layer on the OpenGL
    // attribute and matrix stacks (shared with TQuarn2D).
    static void PushGLState();
    static void PopGLState();
    static void SetDefaultStates3D();
};
