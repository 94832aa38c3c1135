// TPivot: the plain invisible entity, used as a parent, an anchor or a bone
// holder. It adds nothing to TEntity and is never drawn.
#pragma once

#include "engine/scene/entity.h"

class TPivot : public TEntity {
public:
    TEntity* CopyEntity(TEntity* parent) override;
    int Update() override { return 0; }
    int FreeEntity() override;

    // A new pivot under parent (may be null).
    static TPivot* CreatePivot(TEntity* parent);
};
