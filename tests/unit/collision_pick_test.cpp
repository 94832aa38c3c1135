// Picking: which pickable entity a line or an entity's z axis meets first,
// what the pick reports, and what EntityVisible leaves behind.
#include <cmath>
#include <string>

#include "collision_scene.h"
#include "engine/norrix.h"

namespace {

using Picking = CollisionWorld;

TPivot* Pickable(float x, float y, float z, int mode) {
    TPivot* p = PivotAt(x, y, z);
    EntityPickMode(p, mode, 0);
    return p;
}

TEST_F(Picking, SphereOnTheLine) {
    struct Case {
        float radius, time;
    } cases[] = {{0, 0.45f}, {0.5f, 0.425f}};
    TPivot* target = Pickable(0, 0, 10, 1);
    for (const Case& c : cases) {
        EXPECT_EQ(LinePick(0, 0, 0, 0, 0, 20, c.radius), target);
        EXPECT_EQ(PickedEntity(), target);
        EXPECT_NEAR(PickedX(), 0, 1e-5);
        EXPECT_NEAR(PickedY(), 0, 1e-5);
        EXPECT_NEAR(PickedZ(), 9, 1e-4) << c.radius;
        EXPECT_NEAR(PickedNX(), 0, 1e-5);
        EXPECT_NEAR(PickedNZ(), -1, 1e-5);
        EXPECT_NEAR(PickedTime(), c.time, 1e-5) << c.radius;
        EXPECT_EQ(PickedSurface(), nullptr);
        EXPECT_EQ(PickedTriangle(), 0);
    }
    // The entity's own LinePick does not take part.
    EXPECT_EQ(target->LinePick(0, 0, 0, 0, 0, 20, 0), target);

    // Missing leaves the last hit's point but no entity and time 1.
    EXPECT_EQ(LinePick(5, 0, 0, 0, 0, 20), nullptr);
    EXPECT_EQ(PickedEntity(), nullptr);
    EXPECT_EQ(PickedTime(), 1.0f);
    EXPECT_NEAR(PickedZ(), 9, 1e-4);
}

TEST_F(Picking, TheNearestVisiblePickableEntityWins) {
    TPivot* far = Pickable(0, 0, 10, 1);
    TPivot* near = Pickable(0, 0, 5, 3);  // box -1..1 about (0, 0, 5)
    TPivot* hidden = Pickable(0, 0, 2, 1);
    HideEntity(hidden);
    TPivot* unpickable = Pickable(0, 0, 3, 1);
    EntityPickMode(unpickable, 0, 0);
    TPivot* polygon_pivot = Pickable(0, 0, 1, 2);  // not a mesh: never hit
    (void)polygon_pivot;

    EXPECT_EQ(LinePick(0, 0, 0, 0, 0, 20), near);
    EXPECT_NEAR(PickedZ(), 4, 1e-4);
    EXPECT_NEAR(PickedNZ(), -1, 1e-5);
    EXPECT_NEAR(PickedTime(), 0.2f, 1e-5);
    // Beyond `near`, only `far` remains.
    EXPECT_EQ(LinePick(0, 0, 7, 0, 0, 20), far);
    // A hidden parent hides its children from picks too.
    TPivot* parent = CreatePivot();
    TPivot* child = CreatePivot(parent);
    PositionEntity(child, 0, 0, 0.5f, 1);
    EntityPickMode(child, 1, 0);
    HideEntity(parent);
    EXPECT_EQ(LinePick(0, 0, -5, 0, 0, 20), near);
}

TEST_F(Picking, BoxesTurnAndScaleWithTheirEntity) {
    // A box 1 wide along its own x, turned a quarter about y: along the world
    // line x = 0 it is hit on the face its own x axis now faces. A scale
    // leaves the box its own size: boxes keep their own units.
    TPivot* b = Pickable(0, 0, 10, 3);
    EntityBox(b, -0.5f, -1, -4, 1, 2, 8);
    EXPECT_EQ(LinePick(0, 0, 0, 0, 0, 20), b);
    EXPECT_NEAR(PickedZ(), 6, 1e-4);
    RotateEntity(b, 0, 90, 0, 0);
    EXPECT_EQ(LinePick(0, 0, 0, 0, 0, 20), b);
    EXPECT_NEAR(PickedZ(), 9.5f, 1e-4);
    EXPECT_NEAR(PickedNZ(), -1, 1e-4);
    ScaleEntity(b, 3, 3, 3, 0);
    EXPECT_EQ(LinePick(0, 0, 0, 0, 0, 20), b);
    EXPECT_NEAR(PickedZ(), 9.5f, 1e-4);
}

// A square of two triangles facing -z at z = 0, |x|, |y| <= 1, on its own
// surface after an empty one.
TMesh* Panel() {
    TMesh* m = CreateMesh();
    m->CreateSurface();
    AddTriangles(m, {Triangle{Corner{-1, -1, 0}, Corner{-1, 1, 0}, Corner{1, -1, 0}},
                     Triangle{Corner{1, -1, 0}, Corner{-1, 1, 0}, Corner{1, 1, 0}}});
    return m;
}

TEST_F(Picking, PolygonPicksReportSurfaceAndTriangleInTheMeshFrame) {
    TMesh* panel = Panel();
    PositionEntity(panel, 3, 0, 10, 0);
    ScaleEntity(panel, 2, 2, 2, 0);
    EntityPickMode(panel, 2, 0);
    EXPECT_EQ(LinePick(4, 1, 0, 0, 0, 20), panel);  // local (0.5, 0.5): triangle 1
    EXPECT_NEAR(PickedZ(), 10, 1e-4);
    EXPECT_NEAR(PickedNZ(), -1, 1e-5);
    EXPECT_NEAR(PickedTime(), 0.5f, 1e-5);
    EXPECT_EQ(PickedSurface(), panel->GetSurface(2));
    EXPECT_EQ(PickedTriangle(), 1);
    EXPECT_EQ(LinePick(2, -1, 0, 0, 0, 20), panel);  // local (-0.5, -0.5): triangle 0
    EXPECT_EQ(PickedTriangle(), 0);
    // Scaled by 2, the panel reaches x = 1 .. 5.
    EXPECT_EQ(LinePick(4.9f, 0, 0, 0, 0, 20), panel);
    EXPECT_EQ(LinePick(5.1f, 0, 0, 0, 0, 20), nullptr);
    // From behind, the one-sided panel is not hit.
    EXPECT_EQ(LinePick(4, 1, 20, 0, 0, -20), nullptr);

    // The same mesh picked as a sphere, nearer than a triangle hit earlier in
    // the same pick, reports no surface or triangle of its own.
    TMesh* ball = Panel();
    PositionEntity(ball, 4, 1, 5, 0);
    EntityPickMode(ball, 1, 0);
    EXPECT_EQ(LinePick(4, 1, 0, 0, 0, 20), ball);
    EXPECT_EQ(PickedSurface(), nullptr);
    EXPECT_EQ(PickedTriangle(), 0);
}

TEST_F(Picking, EntityPickFollowsTheEntityAxisAndScale) {
    TPivot* target = Pickable(0, 0, 15, 1);
    TPivot* eye = CreatePivot();
    EXPECT_EQ(EntityPick(eye, 10), nullptr);  // reaches z = 10 only
    ScaleEntity(eye, 2, 2, 2, 0);
    EXPECT_EQ(EntityPick(eye, 10), target);  // 20 world units
    EXPECT_NEAR(PickedTime(), 0.7f, 1e-5);
    // Turned to face +x, it looks past the target.
    RotateEntity(eye, 0, -90, 0, 0);
    TFormVector(0, 0, 1, eye, nullptr);
    EXPECT_NEAR(std::fabs(TFormedX()), 2, 1e-4);
    EXPECT_EQ(eye->EntityPick(10), nullptr);
}

TEST_F(Picking, EntityVisibleLeavesTheLastPickAlone) {
    TPivot* a = PivotAt(0, 0, 0);
    TPivot* b = PivotAt(0, 0, 20);
    TPivot* marker = Pickable(50, 0, 0, 1);
    ASSERT_EQ(LinePick(50, 0, -10, 0, 0, 20), marker);
    const float z = PickedZ(), time = PickedTime();

    EXPECT_EQ(EntityVisible(a, b), 1);
    EXPECT_EQ(PickedEntity(), marker);
    EXPECT_EQ(PickedZ(), z);
    EXPECT_EQ(PickedTime(), time);

    EntityPickMode(b, 1, 0);
    EXPECT_EQ(EntityVisible(a, b), 1);  // dest itself first on the line

    TPivot* wall = Pickable(0, 0, 10, 3);
    EXPECT_EQ(EntityVisible(a, b), 0);
    EXPECT_EQ(a->EntityVisible(a, b), 0);
    EXPECT_EQ(PickedEntity(), marker);
    EXPECT_EQ(PickedTime(), time);
    (void)wall;
}

TEST_F(Picking, APickedEntityOutlivesItsFreeUntilTheNextPick) {
    TPivot* target = Pickable(0, 0, 10, 1);
    NameEntity(target, "picked");
    ASSERT_EQ(LinePick(0, 0, 0, 0, 0, 20), target);
    FreeEntity(target);
    ASSERT_EQ(PickedEntity(), target);
    EXPECT_EQ(EntityName(PickedEntity()), "picked");
    EXPECT_EQ(LinePick(0, 0, 0, 0, 0, 20), nullptr);

    TPivot* again = Pickable(0, 0, 10, 1);
    ASSERT_EQ(LinePick(0, 0, 0, 0, 0, 20), again);
    TGlobal::ClearWorld(1, 0, 0);
    EXPECT_EQ(PickedEntity(), nullptr);
    EXPECT_EQ(PickedSurface(), nullptr);
    EXPECT_TRUE(TPick::pick_ent_list->IsEmpty());
}

TEST_F(Picking, ACameraNeverDrawnPicksNothing) {
    Pickable(0, 0, 10, 1);
    TCamera* cam = CreateCamera();
    LinePick(0, 0, 0, 0, 0, 20);
    EXPECT_EQ(CameraPick(cam, 320, 240), nullptr);
    EXPECT_EQ(PickedEntity(), nullptr);
    EXPECT_EQ(PickedTime(), 1.0f);
    EXPECT_EQ(cam->CameraPick(320, 240), nullptr);
}

}  // namespace
