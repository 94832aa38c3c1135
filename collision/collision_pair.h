// TCollisionPair: one collision rule, and the class-level rule list and
// per-type entity lists.
//
// A rule is keyed by the ordered pair (src_type, des_type): movers of
// src_type are swept against the entities of des_type by col_method and
// answer a hit with response. TGlobal::Collisions makes and updates rules,
// TGlobal::ClearCollisions removes them, and TGlobal::UpdateCollisions (the
// collision pass) reads them.
#pragma once

#include <array>

#include "engine/forward.h"

class TCollisionPair : public RefCounted {
public:
    static constexpr int kCollisionTypes = 100;
    using TypeLists = std::array<TList<TEntity>*, kCollisionTypes>;

    int src_type = 0;  // collision type of the movers
    int des_type = 0;  // collision type of the entities they collide with
    // 1 sphere (radius_x), 2 polygon (a mesh's triangles), 3 box; others never hit.
    int col_method = 0;
    // 1 stop; 2 slide no longer than the rest of the move; 3 slide no longer,
    // horizontally, than the rest of the horizontal move; others slide freely.
    int response = 0;

    // The rules, in the order they were made. Made by InitEngineModule.
    static inline TList<TCollisionPair>* collision_pair_list = nullptr;
    // Entity lists by collision type, made by InitEngineModule with every
    // element null; an element's list is made when an entity first takes that
    // type and is kept, like every class-level list, for the program's life.
    static inline TypeLists* collision_type_lists = nullptr;

    // True for the types that index collision_type_lists (0 to 99).
    static bool ValidType(int type) { return type >= 0 && type < kCollisionTypes; }
    // The entity list of `type`, or null when it was never made or type is
    // outside 0 to 99.
    static TList<TEntity>* TypeList(int type) {
        if (!ValidType(type) || !collision_type_lists) return nullptr;
        return (*collision_type_lists)[type];
    }
};
