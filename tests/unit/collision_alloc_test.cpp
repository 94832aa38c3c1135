// The collision pass runs every frame over every mover: movers at rest, the
// usual case for most of a scene, must cost no allocation at all.
#include <gtest/gtest.h>

#include "collision_scene.h"
#include "engine/norrix.h"
#include "tests/allocation_counter.h"

namespace {

using CollisionAllocation = CollisionWorld;

TEST_F(CollisionAllocation, MoversAtRestAllocateNothing) {
    TMesh* floor = TMesh::CreateMesh();
    AddTriangles(floor, FloorTriangles(10, -1));
    EntityType(floor, 2);
    TPivot* ball = PivotAt(10, 0, 0);
    EntityType(ball, 3);
    Collisions(1, 2, 2, 2);
    Collisions(1, 3, 1, 1);
    Collisions(1, 3, 3, 1);
    for (int i = 0; i < 20; ++i) EntityType(PivotAt(float(i % 5), 0, float(i / 5)), 1);
    TPivot* mover = PivotAt(0, 0, 0);
    EntityType(mover, 1);

    // One moving update first builds the floor's tree and every kept buffer.
    PositionEntity(mover, 0, -3, 0, 1);
    TGlobal::UpdateWorld(1);
    ASSERT_EQ(CountCollisions(mover), 1);
    EXPECT_NEAR(EntityY(mover, 1), 0, 1e-3f);

    const long before = allocations;
    for (int frame = 0; frame < 10; ++frame) TGlobal::UpdateWorld(1);
    EXPECT_EQ(allocations - before, 0);
    EXPECT_EQ(CountCollisions(mover), 0);
    EXPECT_NEAR(EntityY(mover, 1), 0, 1e-3f);
}

}  // namespace
