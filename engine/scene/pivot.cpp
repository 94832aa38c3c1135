/*
 * Creates and copies pivots through TEntity's helpers alone, since a pivot has no fields of its
 * own to carry over.
 */
#include "engine/scene/pivot.h"

TEntity* TPivot::CopyEntity(TEntity* parent) {
    TPivot* copy = new TPivot;
    CopyBaseEntity(copy, parent);
    return copy;
}

int TPivot::FreeEntity() { return TEntity::FreeEntity(); }

TPivot* TPivot::CreatePivot(TEntity* parent) {
    TPivot* pivot = new TPivot;
    pivot->class_name = "Pivot";
    pivot->AttachEntity(parent);
    return pivot;
}
