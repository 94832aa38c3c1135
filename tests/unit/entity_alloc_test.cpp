// The per-frame transform work allocates nothing: setters, the refresh of a
// subtree and the space conversions run per entity per frame in large scenes.
#include <gtest/gtest.h>

#include "engine/commands/entity_commands.h"
#include "engine/module.h"
#include "tests/allocation_counter.h"

namespace {

TEST(EntityAllocation, TransformsAndSubtreeRefreshAllocateNothing) {
    InitEngineModule();
    TPivot* root = CreatePivot();
    TPivot* mid = CreatePivot(root);
    TPivot* target = CreatePivot();
    for (int i = 0; i < 50; ++i) CreatePivot(i % 2 ? mid : root);
    ScaleEntity(mid, 2, 3, 4);

    const long before = allocations;
    for (int frame = 0; frame < 10; ++frame) {
        PositionEntity(root, frame, 1, 2);
        PositionEntity(mid, 1, frame, 2, 1);
        MoveEntity(root, 0, 0, 1);
        TranslateEntity(mid, 1, 0, 0, 1);
        RotateEntity(root, 10, frame, 0);
        RotateEntity(mid, 5, 6, 7, 1);
        TurnEntity(mid, 1, 1, 1);
        ScaleEntity(mid, 1, 2, 1, 1);
        PointEntity(mid, target);
        TEntity::UpdateChildren(root);
        TFormPoint(1, 2, 3, mid, root);
        TFormVector(1, 2, 3, root, mid);
        TFormNormal(1, 2, 3, nullptr, mid);
        EntityDistance(root, mid);
    }
    EXPECT_EQ(allocations - before, 0);

    TEntity::FreeEntities(*TEntity::entity_list);
}

}  // namespace
