// Cameras against real OpenGL state: the projection and view they set, the
// frustum planes and sphere tests, projection of points, clearing and fog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/commands/appearance_commands.h"
#include "engine/commands/camera_commands.h"
#include "engine/commands/entity_commands.h"
#include "engine/commands/render_commands.h"
#include "engine/global.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/camera.h"
#include "engine/scene/pivot.h"
#include "platform/gl.h"
#include "tests/gl/gl_fixture.h"

namespace {

class CameraTest : public GLTest {
protected:
    void TearDown() override { TEntity::FreeEntities(*TEntity::entity_list); }
};

// The projection a camera must set, in OpenGL's column-major order, built
// from the near-plane half sizes: half-width near / zoom, half-height
// near / (aspect x zoom).
void ExpectedProjection(int mode, float zoom, float aspect, float n, float f, double out[16]) {
    for (int i = 0; i < 16; ++i) out[i] = (i % 5 == 0) ? 1 : 0;
    const double hw = n / zoom, hh = n / (aspect * zoom);
    if (mode == 1) {
        out[0] = n / hw;
        out[5] = n / hh;
        out[10] = -(f + n) / (f - n);
        out[11] = -1;
        out[14] = -2.0 * f * n / (f - n);
        out[15] = 0;
    } else if (mode == 2) {
        out[0] = 1 / hw;
        out[5] = 1 / hh;
        out[10] = -2 / (f - n);
        out[14] = -(f + n) / (f - n);
    }
}

TEST_F(CameraTest, ProjectionForZoomsAndModes) {
    struct Case {
        int mode;
        float zoom;
        int width, height;
    };
    const Case cases[] = {{1, 1, 640, 480}, {1, 2, 640, 480}, {1, 1, 200, 100},
                          {2, 1, 640, 480}, {2, 2, 320, 480}, {0, 1, 640, 480}};
    for (const Case& k : cases) {
        TCamera* cam = CreateCamera();
        CameraViewport(cam, 0, 0, k.width, k.height);
        CameraRange(cam, 2, 500);
        CameraZoom(cam, k.zoom);
        CameraProjMode(cam, k.mode);
        cam->Update();
        double expected[16], actual[16];
        ExpectedProjection(k.mode, k.zoom, float(k.width) / k.height, 2, 500, expected);
        glGetDoublev(GL_PROJECTION_MATRIX, actual);
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(actual[i], expected[i], 1e-5) << "mode " << k.mode << " zoom " << k.zoom
                                                      << " element " << i;
            EXPECT_EQ(cam->proj_mat[i], actual[i]);
        }
        FreeEntity(cam);
    }
    // fovy for zoom 1 on 4:3 is 2 atan(0.75): the vertical scale is 1 / 0.75.
    double p[16];
    ExpectedProjection(1, 1, 4.0f / 3.0f, 1, 1000, p);
    EXPECT_NEAR(2 * std::atan(1 / p[5]) * 180 / M_PI, 73.7398, 1e-3);
    EXPECT_EQ(DrainGLErrors(), "");
}

TEST_F(CameraTest, JitterShiftsTheProjectionBySubPixels) {
    TCamera* cam = CreateCamera();
    (*TGlobal::jitter)[1] = {0.25f, 0.75f};
    TGlobal::aa_enabled = 1;
    TGlobal::aa_pass = 1;
    cam->Update();
    TGlobal::aa_enabled = 0;
    TGlobal::aa_pass = 0;
    // The window moves left by 0.25 pixel and down by 0.75 pixel.
    EXPECT_NEAR(cam->proj_mat[8], -2 * 0.25 / 640, 1e-7);
    EXPECT_NEAR(cam->proj_mat[9], -2 * 0.75 / 480, 1e-7);
    cam->Update();
    EXPECT_EQ(cam->proj_mat[8], 0);
}

TEST_F(CameraTest, ViewportScissorAndViewMatrix) {
    TCamera* cam = CreateCamera();
    EXPECT_EQ(cam->vy, 0);
    EXPECT_EQ(cam->vwidth, 640);
    CameraViewport(cam, 10, 20, 100, 50);
    EXPECT_EQ(cam->vy, 480 - 50 - 20);
    PositionEntity(cam, 3, -2, 7);
    RotateEntity(cam, 20, -35, 10);
    cam->Update();

    GLint vp[4], sc[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    glGetIntegerv(GL_SCISSOR_BOX, sc);
    const int expected[4] = {10, 410, 100, 50};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(vp[i], expected[i]);
        EXPECT_EQ(sc[i], expected[i]);
        EXPECT_EQ(cam->viewport[i], expected[i]);
    }
    // The modelview matrix undoes the camera's world matrix.
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += cam->mod_mat[4 * k + r] * cam->mat.grid[c][k];
            EXPECT_NEAR(sum, r == c ? 1 : 0, 1e-5) << c << "," << r;
        }
    // What Update saves is exactly what OpenGL holds, and its planes are
    // those ExtractFrustum finds from the OpenGL matrices.
    double gl_modelview[16], gl_projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, gl_modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, gl_projection);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(cam->mod_mat[i], gl_modelview[i]) << i;
        EXPECT_EQ(cam->proj_mat[i], gl_projection[i]) << i;
    }
    float saved[6][4];
    std::memcpy(saved, cam->frustum, sizeof saved);
    cam->ExtractFrustum();
    for (int p = 0; p < 6; ++p)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(cam->frustum[p][i], saved[p][i]) << p << "," << i;
    EXPECT_EQ(DrainGLErrors(), "");
}

TEST_F(CameraTest, FrustumPlanesOfAnUnmovedCamera) {
    TCamera* cam = CreateCamera();
    CameraRange(cam, 1, 100);
    cam->Update();
    const float s = std::sqrt(0.5f);
    // OpenGL space (z negated): right, left, bottom, top, far, near.
    const float expected[6][4] = {{-s, 0, -s, 0},     {s, 0, -s, 0},  {0, 0.8f, -0.6f, 0},
                                  {0, -0.8f, -0.6f, 0}, {0, 0, 1, 100}, {0, 0, -1, -1}};
    for (int p = 0; p < 6; ++p)
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(cam->frustum[p][i], expected[p][i],
                        1e-4 * std::max(1.0f, std::fabs(expected[p][i])))
                << "plane " << p << " " << i;
}

TEST_F(CameraTest, SpheresJustInsideAndJustOutsideEachPlane) {
    TCamera* cam = CreateCamera();
    CameraRange(cam, 1, 100);
    CameraZoom(cam, 1.5f);
    PositionEntity(cam, 3, 2, -10);
    RotateEntity(cam, 10, 30, 5);
    cam->Update();

    // In the camera's own user coordinates: the side planes through the
    // origin with slopes 1 / zoom (x) and 1 / (aspect x zoom) (y).
    const float kx = 1 / 1.5f, ky = 0.75f / 1.5f, depth = 20, r = 0.5f;
    struct Plane {
        float px, py, pz;  // a point on the plane
        float nx, ny, nz;  // outward normal, not normalised
    };
    const Plane planes[] = {
        {depth * kx, 0, depth, 1, 0, -kx},  {-depth * kx, 0, depth, -1, 0, -kx},
        {0, -depth * ky, depth, 0, -1, -ky}, {0, depth * ky, depth, 0, 1, -ky},
        {0, 0, 100, 0, 0, 1},               {0, 0, 1, 0, 0, -1},
    };
    TPivot* ball = TPivot::CreatePivot(nullptr);
    MeshCullRadius(ball, r);
    for (int i = 0; i < 6; ++i) {
        const Plane& p = planes[i];
        const float len = std::sqrt(p.nx * p.nx + p.ny * p.ny + p.nz * p.nz);
        for (float out : {r - 0.05f, r + 0.05f}) {
            TEntity::TFormPoint(p.px + p.nx / len * out, p.py + p.ny / len * out,
                                p.pz + p.nz / len * out, cam, nullptr);
            PositionEntity(ball, TFormedX(), TFormedY(), TFormedZ());
            const float v = cam->EntityInFrustum(ball);
            if (out < r)
                EXPECT_GT(v, 0) << "plane " << i << " inside";
            else
                EXPECT_EQ(v, 0) << "plane " << i << " outside";
        }
    }
    // Well inside: the distance past the near plane plus the radius.
    TEntity::TFormPoint(0, 0, 20, cam, nullptr);
    PositionEntity(ball, TFormedX(), TFormedY(), TFormedZ());
    EXPECT_NEAR(cam->EntityInFrustum(ball), 19 + r, 1e-3);
    // EntityInView truncates: a sphere reaching less than a unit past the
    // near plane counts as not in view.
    TEntity::TFormPoint(0, 0, 1.2f, cam, nullptr);
    PositionEntity(ball, TFormedX(), TFormedY(), TFormedZ());
    EXPECT_GT(cam->EntityInView(ball), 0);
    EXPECT_EQ(EntityInView(ball, cam), 0);
}

TEST_F(CameraTest, EntityInViewRefreshesAMeshsBounds) {
    TCamera* cam = CreateCamera();
    cam->Update();
    // A mesh at the camera's own position whose only geometry lies ahead.
    TMesh* mesh = TMesh::CreateMesh(nullptr);
    TSurface* surf = mesh->CreateSurface(nullptr);
    surf->AddVertex(-1, -1, 29);
    surf->AddVertex(1, 1, 31);
    EXPECT_EQ(cam->EntityInFrustum(mesh), 0);  // the stale box is a point at the eye
    EXPECT_EQ(EntityInView(mesh, cam), int(30 - 1 + std::sqrt(3.0f)));
    EXPECT_NEAR(TFormedZ(), 30, 1e-4);  // the box centre, as TFormPoint left it
}

TEST_F(CameraTest, BeforeItsFirstUpdateACameraSeesOnlyRadii) {
    TCamera* cam = CreateCamera();
    TPivot* p = TPivot::CreatePivot(nullptr);
    PositionEntity(p, 1000, 0, 0);
    EXPECT_EQ(cam->EntityInFrustum(p), 0);
    MeshCullRadius(p, 2);
    EXPECT_EQ(cam->EntityInFrustum(p), 2);

    CameraViewport(cam, 10, 20, 100, 50);
    CameraProject(cam, 0, 0, 5);
    EXPECT_EQ(ProjectedX(), -10);
    EXPECT_EQ(ProjectedY(), 410 + 50);
    EXPECT_EQ(ProjectedZ(), 0);
}

TEST_F(CameraTest, CameraProjectIsRelativeToTheViewportsTopLeft) {
    struct Case {
        int x, y, w, h;
    };
    for (const Case& k : {Case{0, 0, 640, 480}, Case{100, 50, 200, 100}}) {
        TCamera* cam = CreateCamera();
        CameraViewport(cam, k.x, k.y, k.w, k.h);
        PositionEntity(cam, -4, 1, 2);
        RotateEntity(cam, 0, 45, 0);
        cam->Update();
        const float ky = float(k.h) / k.w;  // at zoom 1 the half-width slope is 1

        TEntity::TFormPoint(0, 0, 10, cam, nullptr);  // straight ahead
        CameraProject(cam, TFormedX(), TFormedY(), TFormedZ());
        EXPECT_NEAR(ProjectedX(), k.w / 2.0f, 1e-3);
        EXPECT_NEAR(ProjectedY(), k.h / 2.0f, 1e-3);
        EXPECT_GT(ProjectedZ(), 0);
        EXPECT_LT(ProjectedZ(), 1);

        TEntity::TFormPoint(-10, 10 * ky, 10, cam, nullptr);  // the top-left corner
        CameraProject(cam, TFormedX(), TFormedY(), TFormedZ());
        EXPECT_NEAR(ProjectedX(), 0, 1e-2);
        EXPECT_NEAR(ProjectedY(), 0, 1e-2);
        FreeEntity(cam);
    }
}

TEST_F(CameraTest, OnlyTheValueOneTurnsAClearOn) {
    struct Case {
        int color, zbuffer;
    } cases[] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}, {2, 1}, {1, 2}, {-1, 1}, {1, -1},
                 {2, 2}, {255, 255}, {-1, -1}, {0, 2}};
    TCamera* cam = CreateCamera();
    CameraClsColor(cam, 0, 255, 0);
    for (const Case& c : cases) {
        // Red and a near depth left by earlier drawing, with depth writes off.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(1, 0, 0, 1);
        glClearDepth(0.25);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearDepth(1.0);
        glDepthMask(GL_FALSE);

        CameraClsMode(cam, c.color, c.zbuffer);
        cam->Update();
        const bool color = c.color == 1, depth = c.zbuffer == 1;
        float d = 0;
        glReadPixels(320, 240, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
        const Pixel green{0, 255, 0, 255}, red{255, 0, 0, 255};
        EXPECT_EQ(ReadPixel(320, 240), color ? green : red) << c.color << ", " << c.zbuffer;
        EXPECT_NEAR(d, depth ? 1.0f : 0.25f, 1e-3) << c.color << ", " << c.zbuffer;
        // Depth writes are switched on only to clear the depth buffer.
        EXPECT_EQ(GetInt(GL_DEPTH_WRITEMASK), depth ? GL_TRUE : GL_FALSE)
            << c.color << ", " << c.zbuffer;
    }
    glDepthMask(GL_TRUE);
    EXPECT_EQ(DrainGLErrors(), "");
}

TEST_F(CameraTest, ClearingStaysInsideEachViewport) {
    TCamera* full = CreateCamera();
    CameraClsColor(full, 255, 0, 0);
    TCamera* inner = CreateCamera();
    CameraViewport(inner, 100, 100, 200, 100);
    CameraClsColor(inner, 0, 255, 0);
    TCamera* none = CreateCamera();
    CameraViewport(none, 400, 300, 100, 100);
    CameraClsColor(none, 0, 0, 255);
    CameraClsMode(none, 0, 0);
    TCamera* depth_only = CreateCamera();
    CameraViewport(depth_only, 400, 100, 100, 100);
    CameraClsColor(depth_only, 0, 0, 255);
    CameraClsMode(depth_only, 0, 1);

    full->Update();
    // Something nearer than the far plane in the depth buffer, to see the
    // depth-only clear reset it.
    glClearDepth(0.25);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    inner->Update();
    none->Update();
    depth_only->Update();

    const Pixel red{255, 0, 0, 255}, green{0, 255, 0, 255};
    EXPECT_EQ(ReadPixel(150, 150), green);
    EXPECT_EQ(ReadPixel(99, 150), red);
    EXPECT_EQ(ReadPixel(150, 201), red);
    EXPECT_EQ(ReadPixel(450, 350), red);  // no clear at all
    EXPECT_EQ(ReadPixel(450, 150), red);  // depth only
    EXPECT_EQ(ReadPixel(600, 450), red);

    auto depth_at = [](int x, int y) {
        float d = 0;
        glReadPixels(x, 479 - y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
        return d;
    };
    EXPECT_NEAR(depth_at(450, 150), 1.0f, 1e-3);
    EXPECT_NEAR(depth_at(450, 350), 0.25f, 1e-3);
    EXPECT_NEAR(depth_at(150, 150), 1.0f, 1e-3);
    EXPECT_EQ(DrainGLErrors(), "");
}

TEST_F(CameraTest, FogFollowsTheMode) {
    TCamera* cam = CreateCamera();
    CameraFogColor(cam, 255, 51, 0);
    CameraFogRange(cam, 5, 50);
    for (int mode : {1, 3, 0, -1}) {
        CameraFogMode(cam, mode);
        cam->Update();
        EXPECT_EQ(glIsEnabled(GL_FOG) == GL_TRUE, mode > 0) << mode;
    }
    CameraFogMode(cam, 1);
    cam->Update();
    GLint fog_mode = 0;
    GLfloat start = 0, end = 0, colour[4] = {};
    glGetIntegerv(GL_FOG_MODE, &fog_mode);
    glGetFloatv(GL_FOG_START, &start);
    glGetFloatv(GL_FOG_END, &end);
    glGetFloatv(GL_FOG_COLOR, colour);
    EXPECT_EQ(fog_mode, GL_LINEAR);
    EXPECT_FLOAT_EQ(start, 5);
    EXPECT_FLOAT_EQ(end, 50);
    EXPECT_NEAR(colour[0], 1, 1e-6);
    EXPECT_NEAR(colour[1], 0.2, 1e-6);
    EXPECT_NEAR(colour[2], 0, 1e-6);
}

TEST_F(CameraTest, CopyAndFree) {
    TCamera* cam = CreateCamera();
    CameraViewport(cam, 1, 2, 30, 40);
    CameraClsColor(cam, 255, 0, 0);
    CameraClsMode(cam, 0, 1);
    CameraRange(cam, 0.5f, 50);
    CameraZoom(cam, 3);
    CameraProjMode(cam, 2);
    CameraFogMode(cam, 1);
    CameraFogColor(cam, 0, 255, 0);
    CameraFogRange(cam, 2, 20);
    EntityOrder(cam, 3);
    cam->Update();

    auto* copy = dynamic_cast<TCamera*>(CopyEntity(cam, nullptr));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(EntityClass(copy), "Camera");
    EXPECT_EQ(copy->vx, 1);
    EXPECT_EQ(copy->vy, cam->vy);
    EXPECT_EQ(copy->vwidth, 30);
    EXPECT_EQ(copy->vheight, 40);
    EXPECT_FLOAT_EQ(copy->cls_r, 1);
    EXPECT_EQ(copy->cls_color, 0);
    EXPECT_EQ(copy->cls_zbuffer, 1);
    EXPECT_FLOAT_EQ(copy->range_near, 0.5f);
    EXPECT_FLOAT_EQ(copy->range_far, 50);
    EXPECT_FLOAT_EQ(copy->zoom, 3);
    EXPECT_EQ(copy->proj_mode, 2);
    EXPECT_EQ(copy->fog_mode, 1);
    EXPECT_FLOAT_EQ(copy->fog_g, 1);
    EXPECT_FLOAT_EQ(copy->fog_range_far, 20);
    EXPECT_EQ(copy->proj_mat[0], 0);  // its own, until its first update
    EXPECT_EQ(copy->frustum[5][3], 0);
    // A newcomer of equal positive order goes first.
    EXPECT_EQ(TCamera::camera_list->First(), copy);
    EXPECT_EQ(TCamera::camera_list->Count(), 2);

    FreeEntity(copy);
    EXPECT_EQ(TCamera::camera_list->Count(), 1);
    EXPECT_FALSE(TEntity::entity_list->Contains(copy));
}

}  // namespace

namespace {

// Any finite range with near < far gives planes that see what lies within it,
// however far the far plane (a float projection can no longer tell it from
// infinity past about 1e7 times the near distance).
TEST_F(CameraTest, FarRangesGiveAUsableFrustum) {
    const float ranges[][2] = {{1, 1000}, {1, 1e7f}, {1, 1e8f}, {0.1f, 1e9f}, {1, 1e30f}, {1e-3f, 1e30f}};
    for (int mode : {1, 2}) {
        for (const auto& r : ranges) {
            TCamera* cam = CreateCamera();
            CameraRange(cam, r[0], r[1]);
            CameraProjMode(cam, mode);
            TMesh* cube = TMesh::CreateCube(nullptr);
            PositionEntity(cube, 0, 0, 10);
            EntityColor(cube, 255, 0, 0);
            EntityFX(cube, 1);
            RenderWorld();
            const std::string where = "mode " + std::to_string(mode) + " range " +
                                      std::to_string(r[0]) + " to " + std::to_string(r[1]);
            EXPECT_EQ(DrainGLErrors(), "") << where;
            for (const auto& plane : cam->frustum)
                for (float v : plane) EXPECT_TRUE(std::isfinite(v)) << where;
            EXPECT_GT(EntityInView(cube, cam), 0) << where;
            EXPECT_TRUE(ReadPixel(320, 240).r > 200) << where;
            TEntity::FreeEntities(*TEntity::entity_list);
        }
    }
}

}  // namespace
