#include "engine/module.h"

#include "engine/scene/entity.h"

int InitEngineModule() {
    static bool started = false;
    if (started) return 0;
    started = true;
    if (!TEntity::entity_list) TEntity::entity_list = new TList<TEntity>;
    return 0;
}
