// TDebug: the on-screen inspector. Nothing in the engine calls it; a program
// calls DebugWorld or DebugEntity once per frame, after RenderWorld, to draw
// its text over the frame.
//
// DebugEntity reads the keypad once per call (Windows virtual-key codes):
//   +, -   next / previous descendant (0 = the entity itself, then depth
//          first as GetChildFromAll numbers them)
//   /, *   previous / next surface of the selected mesh
//   0      3D helpers on / off
//   1 .. 5 information page (position, surface, brush, camera, camera)
// The helpers (a translucent red sphere on the selected mesh's bounding
// sphere, a red copy of the selected surface in world coordinates, drawn last
// without the depth test) are ordinary meshes of the scene: they show when
// the world is next rendered, and DebugWorld counts them. They are made on
// first use and hidden, not freed, while unused; when something frees them
// (ClearWorld), the next use makes new ones.
#pragma once

#include "engine/forward.h"

class TDebug {
public:
    TDebug() = delete;

    // ---- class values ----

    static inline int debug_index = 0;       // selected descendant, 0 = the entity itself
    static inline int debug_surface_no = 0;  // selected surface from 1; 0 for none
    static inline int debug_page = 1;        // 1 to 5
    static inline int debug_helpers = 1;     // 1 shown, 0 hidden
    // The helpers. Besides the entity list, the view holds one reference to
    // each mesh of its own (Retain, given back only when a freed helper is
    // replaced), so a helper that was freed is still there to be recognised
    // (its link is gone) and nothing is destroyed at program exit.
    static inline TMesh* debug_sphere = nullptr;
    static inline TMesh* debug_highlight_mesh = nullptr;
    static inline TSurface* debug_highlight_surf = nullptr;  // held by the mesh's surface list

    // ---- class functions ----

    // Draws the number of entities of each class.
    static int DebugWorld();
    // Reads the keys, updates the helpers and draws the selection's header
    // and page; returns the selection (null, drawing nothing, for a null ent).
    static TEntity* DebugEntity(TEntity* ent, TCamera* cam);
    static int UpdateBoundingSphere(TEntity* ent);
    static int UpdateSurface(TEntity* ent, TSurface* surf);
    static int UpdateMarker(TEntity* ent, TCamera* cam);
    static int EntityInfo1(TEntity* ent);
    static int EntityInfo2(TEntity* ent, TSurface* surf);
    static int EntityInfo3(TEntity* ent, TSurface* surf);
    static int EntityInfo4(TEntity* ent, TCamera* cam);
};
