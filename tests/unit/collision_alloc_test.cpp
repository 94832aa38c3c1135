// The collision pass runs every frame over every mover: movers at rest, the
// usual case for most of a scene, must cost no allocation at all. Picks run
// many times a frame (line of sight, aiming) and allocate nothing either.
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

TEST_F(CollisionAllocation, PicksAllocateNothing) {
    TMesh* floor = TMesh::CreateMesh();
    AddTriangles(floor, FloorTriangles(10, -1));
    EntityPickMode(floor, 2);
    TPivot* ball = PivotAt(0, 0, 5);
    EntityRadius(ball, 1);
    EntityPickMode(ball, 1);
    TPivot* crate = PivotAt(5, 0, 0);
    EntityBox(crate, -1, -1, -1, 2, 2, 2);
    EntityPickMode(crate, 3);
    TPivot* eye = PivotAt(0, 5, 0);

    auto pick_all = [&] {
        int found = 0;
        found += LinePick(0, 5, 0, 0, -10, 0) == floor;
        found += LinePick(0, 0, -5, 0, 0, 20, 0.5f) == ball;
        found += LinePick(0, 0, 0, 10, 0, 0) == crate;
        RotateEntity(eye, 90, 0, 0);
        found += EntityPick(eye, 10) == floor;
        found += EntityVisible(eye, ball);
        return found;
    };
    ASSERT_EQ(pick_all(), 5);  // builds the floor's tree

    const long before = allocations;
    int found = 0;
    for (int i = 0; i < 10; ++i) found += pick_all();
    EXPECT_EQ(allocations - before, 0);
    EXPECT_EQ(found, 50);
}

}  // namespace
