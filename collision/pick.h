// TPick: the pickable entities and the last pick's results.
#pragma once

#include "engine/forward.h"

class TPick {
public:
    // Entities with a pick mode, made by InitEngineModule.
    static inline TList<TEntity>* pick_ent_list = nullptr;
    // The last pick's entity and surface; null when nothing was picked.
    static inline TEntity* picked_ent = nullptr;
    static inline TSurface* picked_surf = nullptr;
};
