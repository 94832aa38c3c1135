// The Norrix engine: everything a program needs, in one include.
//
// The engine keeps a scene graph of entities (pivots, cameras, lights, meshes,
// sprites, bones), draws it over fixed-function OpenGL, and offers a flat
// command set in which every command forwards to one class operation.
//
// Ownership: objects are reference-counted (platform/object.h). Commands hand
// out raw pointers; the engine's class-level lists and the objects that refer
// to them keep them alive. FreeEntity and FreeTexture take them out of those
// lists. After FreeEntity the caller's pointer dangles, as a freed handle does
// in any C API: every use of it, a second FreeEntity included, is undefined.
// A command that finds nothing returns null or 0.
//
// Errors are RuntimeErrors (platform/error.h). A command given null where it
// needs an object raises one naming itself and the object ("EntityX: the
// entity does not exist"); where null means something (no parent, world
// space, an empty texture slot, nothing to paint) the command says so.
//
// Coordinates are left-handed (+x right, +y up, +z into the screen); angles are
// degrees (pitch about x, yaw about y, roll about z); colours are 0 to 255 and
// alpha 0 to 1. Children, surfaces and collisions are numbered from 1; vertices,
// triangles, texture slots and frames from 0.
//
// Call InitEngineModule before anything else, then Graphics3D before anything
// that draws or uploads.
#pragma once

#include "engine/forward.h"
#include "engine/module.h"

// The classes, by area.
#include "engine/global.h"                // TGlobal: display, world settings, RenderWorld, UpdateWorld
#include "engine/math/vector.h"           // TVector
#include "engine/math/matrix.h"           // TMatrix
#include "engine/math/quaternion.h"       // TQuaternion
#include "engine/scene/entity.h"          // TEntity
#include "engine/scene/pivot.h"           // TPivot
#include "engine/scene/camera.h"          // TCamera
#include "engine/scene/light.h"           // TLight
#include "engine/mesh/mesh.h"             // TMesh
#include "engine/mesh/surface.h"          // TSurface
#include "engine/scene/sprite.h"          // TSprite
#include "engine/scene/bone.h"            // TBone
#include "engine/material/brush.h"        // TBrush
#include "engine/material/texture.h"      // TTexture, TTextureFilter
#include "engine/animation/bone_animation.h"  // TAnimation, TAnimationKeys
#include "engine/loaders/b3d_model.h"     // TModel: the B3D reader
#include "engine/loaders/md2_loader.h"    // TMD2Loader: the MD2 reader
#include "collision/collision_pair.h"     // TCollisionPair: collision rules
#include "collision/col_tree.h"           // TColTree: a mesh's collision tree
#include "collision/pick.h"               // TPick: picking and its last results
#include "engine/diagnostics/hardware_info.h"  // THardwareInfo
#include "engine/diagnostics/quarn2d.h"   // TQuarn2D: text and the 2D hand-over
#include "engine/diagnostics/utility.h"   // TUtility
#include "engine/diagnostics/debug_view.h"  // TDebug

// The flat command set: one function per operation, named like it.
#include "engine/commands/global_commands.h"
#include "engine/commands/render_commands.h"
#include "engine/commands/animation_commands.h"
#include "engine/commands/math_commands.h"
#include "engine/commands/entity_commands.h"
#include "engine/commands/appearance_commands.h"
#include "engine/commands/camera_commands.h"
#include "engine/commands/light_commands.h"
#include "engine/commands/mesh_commands.h"
#include "engine/commands/model_commands.h"
#include "engine/commands/surface_commands.h"
#include "engine/commands/sprite_commands.h"
#include "engine/commands/brush_commands.h"
#include "engine/commands/texture_commands.h"
#include "engine/commands/collision_commands.h"
#include "engine/commands/pick_commands.h"
