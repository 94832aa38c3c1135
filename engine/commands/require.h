// The one check the commands make on the objects they are given: a null
// pointer where an object is needed raises "<command>: the entity does not
// exist" (the surface, the texture, ...), so a user's mistake ends in the
// engine's own error instead of a crash. Arguments to which null means
// something (a null parent, a null texture clearing a slot, a null brush
// painting nothing, null for world space) are passed on unchecked.
//
//   float EntityX(TEntity* ent, int glob) { return Require(ent, __func__).EntityX(glob); }
#pragma once

#include "engine/forward.h"

[[noreturn]] void ThrowMissingObject(const char* command, const char* what);

// How the message names an object of each class the commands take.
constexpr const char* ObjectNoun(const TEntity*) { return "the entity"; }
constexpr const char* ObjectNoun(const TCamera*) { return "the camera"; }
constexpr const char* ObjectNoun(const TLight*) { return "the light"; }
constexpr const char* ObjectNoun(const TMesh*) { return "the mesh"; }
constexpr const char* ObjectNoun(const TSprite*) { return "the sprite"; }
constexpr const char* ObjectNoun(const TSurface*) { return "the surface"; }
constexpr const char* ObjectNoun(const TBrush*) { return "the brush"; }
constexpr const char* ObjectNoun(const TTexture*) { return "the texture"; }

// The object itself, or the error naming `command` and `what`.
template <class T>
T& Require(T* object, const char* command, const char* what) {
    if (!object) ThrowMissingObject(command, what);
    return *object;
}

// The same, naming the object by its class.
template <class T>
T& Require(T* object, const char* command) {
    return Require(object, command, ObjectNoun(object));
}
