// Picking through a drawn camera: the window point is turned back into the
// segment from the camera's near plane to its far plane.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/global.h"
#include "engine/norrix.h"
#include "tests/gl/gl_fixture.h"

namespace {

class CameraPickTest : public GLTest {
protected:
    void TearDown() override { TGlobal::ClearWorld(1, 0, 0); }
};

TPivot* Ball(float x, float y, float z) {
    TPivot* p = CreatePivot();
    PositionEntity(p, x, y, z, 1);
    EntityPickMode(p, 1, 0);
    return p;
}

TEST_F(CameraPickTest, TheWindowCentreLooksAlongTheCameraAxis) {
    TCamera* cam = CreateCamera();
    TPivot* ball = Ball(0, 0, 10);
    RenderWorld();
    EXPECT_EQ(CameraPick(cam, 320, 240), ball);
    EXPECT_NEAR(PickedX(), 0, 1e-3);
    EXPECT_NEAR(PickedY(), 0, 1e-3);
    EXPECT_NEAR(PickedZ(), 9, 1e-3);
    EXPECT_NEAR(PickedNZ(), -1, 1e-4);
    // From the near plane (z = 1) to the far plane (z = 1000).
    EXPECT_NEAR(PickedTime(), 8.0f / 999.0f, 1e-5);
    EXPECT_EQ(cam->CameraPick(320, 240), ball);
    EXPECT_EQ(DrainGLErrors(), "");
}

TEST_F(CameraPickTest, PicksWhereTheEntityIsDrawn) {
    // A turned and moved camera with a viewport of its own: the point where
    // an entity is projected picks that entity; a point beside it does not.
    TCamera* cam = CreateCamera();
    CameraViewport(cam, 100, 50, 400, 300);
    PositionEntity(cam, 5, 2, -3, 1);
    RotateEntity(cam, 10, 30, 0, 1);
    TFormPoint(1.5f, -0.5f, 12, cam, nullptr);
    TPivot* ball = Ball(TFormedX(), TFormedY(), TFormedZ());
    EntityRadius(ball, 0.25f);
    RenderWorld();
    CameraProject(cam, EntityX(ball, 1), EntityY(ball, 1), EntityZ(ball, 1));
    // CameraProject answers relative to the viewport's top-left corner.
    const float x = ProjectedX() + 100, y = ProjectedY() + 50;
    EXPECT_EQ(CameraPick(cam, x, y), ball);
    EXPECT_NEAR(EntityDistance(cam, ball) - 0.25f,
                std::sqrt((PickedX() - 5) * (PickedX() - 5) + (PickedY() - 2) * (PickedY() - 2) +
                          (PickedZ() + 3) * (PickedZ() + 3)),
                0.05f);
    EXPECT_EQ(CameraPick(cam, x + 40, y), nullptr);
    EXPECT_EQ(DrainGLErrors(), "");
}

}  // namespace
