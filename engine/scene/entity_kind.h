// The casts the per-frame walks make once for every entity. Most entities
// there are plain meshes: their exact type answers with one comparison, and
// dynamic_cast is left to look through the other classes.
#pragma once

#include <typeinfo>

#include "engine/scene/bone.h"
#include "engine/scene/sprite.h"

inline TMesh* AsMesh(TEntity* e) {
    if (typeid(*e) == typeid(TMesh)) return static_cast<TMesh*>(e);
    return dynamic_cast<TMesh*>(e);
}

// TBone has no subclasses, so its exact type is the whole answer.
inline TBone* AsBone(TEntity* e) {
    return e && typeid(*e) == typeid(TBone) ? static_cast<TBone*>(e) : nullptr;
}

inline TSprite* AsSprite(TMesh* m) {
    if (typeid(*m) == typeid(TMesh)) return nullptr;
    return dynamic_cast<TSprite*>(m);
}
