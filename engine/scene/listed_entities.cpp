/*
 * Caches one flat copy of a list, keyed by the list's address and its stamp, so an unchanged list
 * costs two comparisons.
 */
#include "engine/scene/listed_entities.h"

#include <cstdint>

const std::vector<TEntity*>& ListedEntities(const TList<TEntity>& list) {
    struct Copy {
        const TList<TEntity>* list = nullptr;
        uint64_t stamp = 0;
        std::vector<TEntity*> entities;
    };
    static Copy* copy = new Copy;
    if (copy->list != &list || copy->stamp != list.Stamp()) {
        // clear keeps the capacity for the refill.
        copy->entities.clear();
        for (TEntity* e : list) copy->entities.push_back(e);
        copy->list = &list;
        copy->stamp = list.Stamp();
    }
    return copy->entities;
}
