// A program needs nothing but the chief header to drive the engine through
// its commands.
#include "engine/norrix.h"

#include <gtest/gtest.h>

namespace {

TEST(ChiefHeader, CommandsBuildAndQueryAScene) {
    InitEngineModule();
    TPivot* root = CreatePivot(nullptr);
    TMesh* cube = CreateCube(root);
    PositionEntity(root, 0, 0, 10, 0);
    PositionEntity(cube, 1, 2, 3, 0);
    EXPECT_FLOAT_EQ(EntityZ(cube, 1), 13.0f);
    EXPECT_EQ(CountChildren(root), 1);
    EXPECT_EQ(CountSurfaces(cube), 1);
    EXPECT_EQ(CountVertices(GetSurface(cube, 1)), 24);
    ClearWorld(1, 1, 1);
    EXPECT_TRUE(TEntity::entity_list->IsEmpty());
}

}  // namespace
