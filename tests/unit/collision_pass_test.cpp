// The collision pass: movers swept from their last update's position to
// where they are now, against the targets their rules name.
#include <cmath>

#include "collision_scene.h"
#include "engine/norrix.h"

namespace {

using CollisionPass = CollisionWorld;

// A mover of `type` and radius 1 that was at `from` at its last update and
// is at `to` now.
TPivot* Mover(int type, Corner from, Corner to) {
    TPivot* m = PivotAt(from[0], from[1], from[2]);
    EntityType(m, type);
    PositionEntity(m, to[0], to[1], to[2], 1);
    return m;
}

void ExpectAt(TEntity* e, float x, float y, float z, float tol = 1e-4f) {
    EXPECT_NEAR(EntityX(e, 1), x, tol);
    EXPECT_NEAR(EntityY(e, 1), y, tol);
    EXPECT_NEAR(EntityZ(e, 1), z, tol);
}

TEST_F(CollisionPass, WithoutRulesMoversOnlyCatchUp) {
    TPivot* m = Mover(1, {0, 0, 0}, {3, 4, 5});
    TPivot* target = PivotAt(2, 2, 2);
    EntityType(target, 2);
    m->no_collisions = 1;
    m->collision.push_back(MakeRef<TCollisionImpact>());
    TGlobal::UpdateCollisions();
    EXPECT_EQ(CountCollisions(m), 0);
    ExpectAt(m, 3, 4, 5, 0);
    EXPECT_EQ(m->old_x, 3);
    EXPECT_EQ(m->old_y, 4);
    EXPECT_EQ(m->old_z, 5);
}

TEST_F(CollisionPass, SphereStop) {
    TPivot* m = Mover(1, {-5, 0, 0}, {5, 0, 0});
    TPivot* target = CreatePivot();
    EntityType(target, 2);
    Collisions(1, 2, 1, 1);
    TGlobal::UpdateWorld(1);  // the world update runs the pass

    ExpectAt(m, -2.001f, 0, 0);
    ASSERT_EQ(CountCollisions(m), 1);
    EXPECT_NEAR(CollisionX(m, 1), -1, 1e-5);
    EXPECT_NEAR(CollisionY(m, 1), 0, 1e-5);
    EXPECT_NEAR(CollisionZ(m, 1), 0, 1e-5);
    EXPECT_NEAR(CollisionNX(m, 1), -1, 1e-5);
    EXPECT_NEAR(CollisionNY(m, 1), 0, 1e-5);
    EXPECT_NEAR(CollisionNZ(m, 1), 0, 1e-5);
    EXPECT_NEAR(CollisionTime(m, 1), 0.3f, 1e-5);
    EXPECT_EQ(CollisionEntity(m, 1), target);
    EXPECT_EQ(CollisionSurface(m, 1), nullptr);
    EXPECT_EQ(CollisionTriangle(m, 1), 0);
    EXPECT_EQ(m->old_x, EntityX(m, 1));
    EXPECT_EQ(EntityCollided(m, 2), target);
    EXPECT_EQ(EntityCollided(target, 1), m);

    // Standing still, the next update tests nothing and keeps no result.
    TGlobal::UpdateCollisions();
    EXPECT_EQ(CountCollisions(m), 0);
    ExpectAt(m, -2.001f, 0, 0);
}

// A wall: the box z in [0, 1] of an entity at the origin, facing -z.
TPivot* Wall(int type) {
    TPivot* w = CreatePivot();
    EntityBox(w, -10, -10, 0, 20, 20, 1);
    EntityType(w, type);
    return w;
}

TEST_F(CollisionPass, StopAndSlideAgainstAWall) {
    struct Case {
        int response;
        float x, z;  // where the mover ends
    } cases[] = {
        {1, 1.19970f, -1.001f},  // stopped on the line of its move, 0.001 before contact
        {2, 3.0f, -1.001f},      // slid along the wall to below its destination
        {3, 3.0f, -1.001f},
    };
    for (const Case& c : cases) {
        TGlobal::ClearWorld(1, 0, 0);
        TPivot* wall = Wall(2);
        TPivot* m = Mover(1, {0, 0, -5}, {3, 0, 5});
        Collisions(1, 2, 3, c.response);
        TGlobal::UpdateCollisions();
        ExpectAt(m, c.x, 0, c.z);
        ASSERT_EQ(CountCollisions(m), 1) << c.response;
        EXPECT_EQ(CollisionEntity(m, 1), wall);
        EXPECT_NEAR(CollisionX(m, 1), 1.2f, 1e-4);
        EXPECT_NEAR(CollisionZ(m, 1), 0, 1e-4);
        EXPECT_NEAR(CollisionNZ(m, 1), -1, 1e-5);
        EXPECT_NEAR(CollisionTime(m, 1), 0.4f, 1e-5);
    }
}

TEST_F(CollisionPass, EachPassWithAHitAddsAResult) {
    // Two walls meeting in a corner; the mover runs diagonally into it, slides
    // along the first wall into the second and stops in the crease.
    TPivot* back = Wall(2);  // z >= 0
    TPivot* side = CreatePivot();
    EntityBox(side, 0, -10, -10, 1, 20, 20);  // x >= 0
    EntityType(side, 2);
    TPivot* m = Mover(1, {-4, 0, -3}, {4, 0, 5});
    Collisions(1, 2, 3, 2);
    TGlobal::UpdateCollisions();
    ASSERT_EQ(CountCollisions(m), 2);
    EXPECT_EQ(CollisionEntity(m, 1), back);
    EXPECT_EQ(CollisionEntity(m, 2), side);
    EXPECT_NEAR(CollisionNZ(m, 1), -1, 1e-5);
    EXPECT_NEAR(CollisionNX(m, 2), -1, 1e-5);
    ExpectAt(m, -1.001f, 0, -1.001f, 2e-3f);
}

TEST_F(CollisionPass, RulesTargetsAndMoversThatTakeNoPart) {
    // (1, 1): movers of a type collide with each other, never with themselves.
    TPivot* a = Mover(1, {-5, 0, 0}, {5, 0, 0});
    TPivot* b = PivotAt(0, 0, 0);
    EntityType(b, 1);
    Collisions(1, 1, 1, 1);
    Collisions(1, 9, 1, 1);  // type 9 has no list yet
    TGlobal::UpdateCollisions();
    ASSERT_EQ(CountCollisions(a), 1);
    EXPECT_EQ(CollisionEntity(a, 1), b);
    EXPECT_EQ(CountCollisions(b), 0);  // b did not move

    // A hidden target is passed through.
    PositionEntity(a, -5, 0, 0, 1);
    ResetEntity(a);
    PositionEntity(a, 5, 0, 0, 1);
    HideEntity(b);
    TGlobal::UpdateCollisions();
    EXPECT_EQ(CountCollisions(a), 0);
    ExpectAt(a, 5, 0, 0, 0);
}

TEST_F(CollisionPass, AHiddenMoverKeepsItsOldPositionUntilShown) {
    TPivot* target = CreatePivot();
    EntityType(target, 2);
    Collisions(1, 2, 1, 1);
    TPivot* m = Mover(1, {-5, 0, 0}, {-5, 0, 0});
    m->no_collisions = 1;
    m->collision.push_back(MakeRef<TCollisionImpact>());
    PositionEntity(m, 5, 0, 0, 1);
    HideEntity(m);
    TGlobal::UpdateCollisions();
    EXPECT_EQ(CountCollisions(m), 0);
    EXPECT_EQ(m->old_x, -5);
    ExpectAt(m, 5, 0, 0, 0);

    ShowEntity(m);
    TGlobal::UpdateCollisions();  // sweeps from -5, through the target
    EXPECT_EQ(CountCollisions(m), 1);
    ExpectAt(m, -2.001f, 0, 0);
}

TEST_F(CollisionPass, AMoverMovedByItsParentCountsAsMoved) {
    TPivot* parent = PivotAt(-5, 0, 0);
    TPivot* m = CreatePivot(parent);
    ScaleEntity(parent, 2, 2, 2, 0);
    EntityType(m, 1);
    TPivot* target = CreatePivot();
    EntityType(target, 2);
    Collisions(1, 2, 1, 1);
    PositionEntity(parent, 5, 0, 0, 1);
    TGlobal::UpdateCollisions();
    ASSERT_EQ(CountCollisions(m), 1);
    // Placed by world position inside the scaled parent.
    ExpectAt(m, -2.001f, 0, 0);
    EXPECT_NEAR(EntityX(m, 0), (-2.001f - 5) / 2, 1e-4);
}

// A floor at y = 0 built of two surfaces, the second of which is a few units
// to the side.
TMesh* TwoSurfaceFloor() {
    TMesh* floor = CreateMesh();
    AddTriangles(floor, FloorTriangles(1));
    std::vector<Triangle> far = FloorTriangles(2);
    for (Triangle& t : far)
        for (Corner& c : t) c[0] += 10;
    AddTriangles(floor, far);
    return floor;
}

TEST_F(CollisionPass, PolygonTargetsReportTheirSurfaceAndTriangle) {
    TMesh* floor = TwoSurfaceFloor();
    // The floor's frame places it: turned a quarter about y and raised.
    RotateEntity(floor, 0, 90, 0, 0);
    PositionEntity(floor, 0, 1, 0, 0);
    EntityType(floor, 2);
    Collisions(1, 2, 2, 1);
    // Above the local point (10.5, 0, 0.5): the second surface's second
    // triangle (x + z > 10 there).
    TFormPoint(10.5f, 0, 0.5f, floor, nullptr);
    const float x = TFormedX(), z = TFormedZ();
    ASSERT_GT(std::fabs(x - 10.5f) + std::fabs(z - 0.5f), 1.0f);  // the turn moved it
    TPivot* m = Mover(1, {x, 6, z}, {x, -4, z});
    TGlobal::UpdateCollisions();
    ASSERT_EQ(CountCollisions(m), 1);
    ExpectAt(m, x, 2.001f, z);
    EXPECT_EQ(CollisionEntity(m, 1), floor);
    EXPECT_EQ(CollisionSurface(m, 1), floor->GetSurface(2));
    EXPECT_NEAR(CollisionNY(m, 1), 1, 1e-5);
    EXPECT_NEAR(CollisionY(m, 1), 1, 1e-4);
    EXPECT_EQ(CollisionTriangle(m, 1), 1);

    // From below the floor faces away: nothing is hit.
    TPivot* under = Mover(3, {0, -5, 0}, {0, 5, 0});
    Collisions(3, 2, 2, 1);
    TGlobal::UpdateCollisions();
    EXPECT_EQ(CountCollisions(under), 0);
}

TEST_F(CollisionPass, ASphereHitAfterATriangleHitHasNoTriangle) {
    // In one pass the floor's triangle is met first (tested first, later
    // contact), then the nearer sphere of a mesh tested as a sphere.
    TMesh* floor = TwoSurfaceFloor();
    EntityType(floor, 2);
    TMesh* ball = CreateMesh();
    AddTriangles(ball, FloorTriangles(1));
    PositionEntity(ball, 0, 3, 0, 0);
    EntityType(ball, 3);
    Collisions(1, 2, 2, 1);
    Collisions(1, 3, 1, 1);
    TPivot* m = Mover(1, {0.5f, 8, 0.5f}, {0.5f, -2, 0.5f});
    TGlobal::UpdateCollisions();
    ASSERT_EQ(CountCollisions(m), 1);
    EXPECT_EQ(CollisionEntity(m, 1), ball);
    EXPECT_EQ(CollisionSurface(m, 1), nullptr);
    EXPECT_EQ(CollisionTriangle(m, 1), 0);
}

TEST_F(CollisionPass, EllipsoidMoverRestsOnItsVerticalRadius) {
    TMesh* floor = CreateMesh();
    AddTriangles(floor, FloorTriangles(5));
    EntityType(floor, 2);
    Collisions(1, 2, 2, 2);
    TPivot* m = PivotAt(0, 10, 0);
    EntityRadius(m, 1, 2);
    EntityType(m, 1);
    PositionEntity(m, 0, -10, 0, 1);
    TGlobal::UpdateCollisions();
    ASSERT_EQ(CountCollisions(m), 1);
    EXPECT_NEAR(EntityY(m, 1), 2.002f, 1e-3);
    EXPECT_NEAR(CollisionY(m, 1), 0, 1e-3);
}

TEST_F(CollisionPass, TenResponsesInOneUpdatePutTheMoverBack) {
    // Inside a round wall of many facets, a mover running along it meets one
    // facet after the other; after the tenth response it gives up and goes
    // back to where the update started, with one result per response.
    TMesh* wall = CreateCylinder(64, 0);
    FlipMesh(wall);  // facing inwards
    ScaleEntity(wall, 10, 10, 10, 0);
    EntityType(wall, 2);
    Collisions(1, 2, 2, 2);
    TPivot* m = Mover(1, {8.5f, 0, 0}, {9.5f, 0, 30});
    TGlobal::UpdateCollisions();
    EXPECT_EQ(CountCollisions(m), 10);
    for (int i = 1; i <= CountCollisions(m); ++i) EXPECT_EQ(CollisionEntity(m, i), wall);
    ExpectAt(m, 8.5f, 0, 0, 0);
    EXPECT_EQ(m->old_x, 8.5f);
}

TEST_F(CollisionPass, CopiesStartWhereTheyStand) {
    // A copy's first update must not sweep it from the origin, through the
    // target between the origin and its place.
    TPivot* target = PivotAt(5, 0, 0);
    EntityType(target, 2);
    Collisions(1, 2, 1, 1);
    TPivot* m = PivotAt(10, 0, 0);
    TPivot* child = CreatePivot(m);
    PositionEntity(child, 0, 0, 1, 0);
    EntityType(m, 1, 1);
    TEntity* copy = CopyEntity(m, nullptr);
    TEntity* child_copy = GetChild(copy, 1);
    TGlobal::UpdateCollisions();
    EXPECT_EQ(CountCollisions(copy), 0);
    EXPECT_EQ(CountCollisions(child_copy), 0);
    ExpectAt(copy, 10, 0, 0, 0);
    ExpectAt(child_copy, 10, 0, 1, 0);
    (void)child;
}

TEST_F(CollisionPass, AResultKeepsItsSurfaceWhenTheMeshReplacesItsSurfaces) {
    // Imported animation swaps a mesh's surface list for new surfaces; the
    // results and the last pick still name the surfaces they hit.
    TMesh* floor = CreateMesh();
    AddTriangles(floor, FloorTriangles(1));
    EntityType(floor, 2);
    EntityPickMode(floor, 2, 0);
    Collisions(1, 2, 2, 1);
    TPivot* m = Mover(1, {0.5f, 5, 0.5f}, {0.5f, -5, 0.5f});
    TGlobal::UpdateCollisions();
    ASSERT_EQ(CountCollisions(m), 1);
    ASSERT_EQ(LinePick(0.5f, 5, 0.5f, 0, -10, 0), floor);
    floor->surf_list = new TSurfaceList;
    floor->no_surfs = 0;
    ASSERT_NE(CollisionSurface(m, 1), nullptr);
    EXPECT_EQ(CountVertices(CollisionSurface(m, 1)), 6);
    ASSERT_NE(PickedSurface(), nullptr);
    EXPECT_EQ(CountTriangles(PickedSurface()), 2);
}

}  // namespace
