// TGlobal: the engine-wide settings and the operations that act on them.
// No TGlobal object is ever made; everything is class-level.
#pragma once

#include <array>
#include <vector>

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

    // Opens the window and puts OpenGL into the engine's state. Modes 0 and 1
    // ask for full screen at depth (16 when 0) and rate; any other mode (2, say)
    // opens a window of that client size, whatever the depth.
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

    // ---- collision rules and the collision pass (collision/) ----
    // Removes every collision rule.
    static int ClearCollisions();
    // Makes or updates the rule for the ordered pair (src_type, des_type):
    // method 1 sphere, 2 polygon, 3 box; response 1 stop, 2 slide, 3 slide
    // keeping to the rest of the horizontal move.
    static int Collisions(int src_type, int des_type, int method, int response);
    // The collision pass, run first by UpdateWorld: each visible mover of
    // types 1 to 99, in list order, is swept from its last update's position
    // to where it is now, records what it hits and stops or slides.
    static int UpdateCollisions();
    // 0 when ent's world position is exactly where its last update left it;
    // `other` plays no part.
    static int EntityMoved(TEntity* ent, TEntity* other);
    // ---- end of collision ----
    static int ClearWorld(int entities = 1, int brushes = 1, int textures = 1);

    // ---- frame rendering (engine/render/render_world.cpp) ----
    // Draws every camera that is not hidden, in camera-list order; each
    // camera clears its own viewport, and the caller presents the frame.
    static int RenderWorld();
    // RenderWorld with aa_passes jittered passes summed in the accumulation
    // buffer over the whole window.
    static int RenderWorldAA();
    // Camera, lights, then the visible meshes in draw order; nothing at all
    // for a camera whose viewport has no area.
    static int RenderCamera(TCamera* cam);
    // fade_alpha from the camera distance: 0 up to fade_near, 1 from fade_far.
    static int AutoFade(TCamera* cam, TMesh* mesh);
    // Inserts mesh into a list kept in draw order by walking it from one end
    // (order, then opaque before blended far to near). RenderCamera orders
    // its meshes the same way, in O(log n) a mesh, with TRenderList.
    static int RenderListAdd(TMesh* mesh, TList<TMesh>* list);
    // The draw matrix mat_sp of every sprite in the list; camera-facing
    // sprites also take the camera's rotation into their own mat.
    static int UpdateSprites(TCamera* cam, TList<TMesh>* list);
    // ---- end of frame rendering ----

    // ---- world update (engine/animation/world_update.cpp) ----
    // The collision pass, then one animation step of every entity in
    // entity_list: a sequence advances its own anim_speed times the given
    // speed, MD2 playback its md2_speed (not scaled).
    static int UpdateWorld(float anim_speed = 1);
    // ---- end of world update ----

    // Saves and restores the state of the window's 2D layer on the OpenGL
    // attribute and matrix stacks (shared with TQuarn2D).
    static void PushGLState();
    static void PopGLState();
    static void SetDefaultStates3D();
};
