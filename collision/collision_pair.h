// TCollisionPair: one collision rule, and the class-level rule list and
// per-type entity lists.
#pragma once

#include <array>

#include "engine/forward.h"

class TCollisionPair : public RefCounted {
public:
    static constexpr int kCollisionTypes = 100;
    using TypeLists = std::array<TList<TEntity>*, kCollisionTypes>;

    // The rules, made by InitEngineModule.
    static inline TList<TCollisionPair>* collision_pair_list = nullptr;
    // Entity lists by collision type, made by InitEngineModule with every
    // element null; an element's list is made when an entity first takes that
    // type and is kept, like every class-level list, for the program's life.
    static inline TypeLists* collision_type_lists = nullptr;
};
