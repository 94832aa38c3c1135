// Whole frames: which cameras and meshes are drawn, and accumulation-buffer
// anti-aliasing with one and with two cameras.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/commands/appearance_commands.h"
#include "engine/commands/camera_commands.h"
#include "engine/commands/entity_commands.h"
#include "engine/commands/global_commands.h"
#include "engine/commands/render_commands.h"
#include "engine/global.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/camera.h"
#include "engine/scene/pivot.h"
#include "platform/gl.h"
#include "tests/gl/gl_fixture.h"
#include "tests/gl/render_scene.h"

namespace {

class RenderWorldTest : public GLTest {
protected:
    void TearDown() override {
        AntiAlias(0);
        TEntity::FreeEntities(*TEntity::entity_list);
    }
};

// A mesh that notes the projection each of its draws happens under.
class ProjectionRecorder : public TMesh {
public:
    std::vector<std::array<double, 16>> projections;
    int Update() override {
        std::array<double, 16> p;
        glGetDoublev(GL_PROJECTION_MATRIX, p.data());
        projections.push_back(p);
        return TMesh::Update();
    }
};

void PaintWindow(float r, float g, float b) {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
}

TEST_F(RenderWorldTest, HiddenCamerasDrawNothing) {
    TPivot* parent = TPivot::CreatePivot(nullptr);
    TCamera* child = TCamera::CreateCamera(parent);
    CameraClsColor(child, 0, 0, 255);
    TCamera* own = TCamera::CreateCamera(nullptr);
    CameraClsColor(own, 0, 255, 0);
    HideEntity(parent);
    HideEntity(own);
    PaintWindow(1, 0, 0);
    RenderWorld();
    EXPECT_EQ(ReadPixel(320, 240), (Pixel{255, 0, 0, 255}));
    ShowEntity(parent);
    RenderWorld();
    EXPECT_EQ(ReadPixel(320, 240), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(DrainGLErrors(), "");
}

// A camera whose viewport has no area shows nothing, and must leave nothing
// behind either: none of its meshes is drawn, so a later camera's mesh of
// blend 5 (keep the blend function in force) blends as if it were not there.
TEST_F(RenderWorldTest, ACameraWhoseViewportHasNoAreaLeavesNoTrace) {
    struct Case {
        const char* name;
        int width, height;
    };
    for (const Case& c : {Case{"no width", 0, 480}, Case{"no height", 640, 0}, Case{"neither", 0, 0},
                          Case{"negative width", -10, 480}}) {
        SCOPED_TRACE(c.name);
        TCamera* empty = TCamera::CreateCamera(nullptr);  // listed first, rendered first
        CameraViewport(empty, 0, 0, c.width, c.height);
        TCamera* main = TCamera::CreateCamera(nullptr);
        RotateEntity(main, 0, 180, 0);  // looks along -z, away from what `empty` sees
        CameraClsColor(main, 0, 0, 255);
        // Additive, in front of `empty` only.
        Ref<ProjectionRecorder> additive(new ProjectionRecorder);
        additive->AttachEntity(nullptr);
        AddSquare(additive.get(), 0, 0, 10, 3);
        EntityFX(additive.get(), 1);
        EntityAlpha(additive.get(), 0.5f);
        EntityBlend(additive.get(), 3);
        // Keeps the blend function, in front of `main` only.
        TMesh* keeping = TMesh::CreateMesh(nullptr);
        AddSquare(keeping, 0, 0, -10, 3);
        EntityFX(keeping, 1 | 16);  // both faces: its front looks along -z
        EntityColor(keeping, 255, 0, 0);
        EntityAlpha(keeping, 0.5f);
        EntityBlend(keeping, 5);

        glBlendFunc(GL_ZERO, GL_ONE);  // what the frame starts with: the mesh leaves no mark
        RenderWorld();
        EXPECT_EQ(DrainGLErrors(), "");
        EXPECT_TRUE(additive->projections.empty()) << "drawn through a viewport of no area";
        EXPECT_EQ(ReadPixel(320, 240), (Pixel{0, 0, 255, 255}));
        EXPECT_EQ(GetInt(GL_BLEND_SRC), GL_ZERO);
        EXPECT_EQ(GetInt(GL_BLEND_DST), GL_ONE);
        TEntity::FreeEntities(*TEntity::entity_list);
    }
}

// Meshes left out of a frame: hidden (themselves or by a parent), brush
// alpha 0 (not faded either, and alpha_order kept), outside the view, or
// reaching less than one unit past the near plane.
TEST_F(RenderWorldTest, MeshesLeftOutOfTheFrame) {
    TCamera::CreateCamera(nullptr);
    TPivot* hidden_parent = TPivot::CreatePivot(nullptr);
    HideEntity(hidden_parent);
    struct Case {
        const char* what;
        float x, z, half;
        bool drawn;
    };
    const Case cases[] = {
        {"plain", 0, 10, 1, true},      {"hidden", 0, 10, 1, false},
        {"parent hidden", 0, 10, 1, false}, {"alpha 0", 0, 10, 1, false},
        {"behind", 0, -10, 1, false},   {"near plane", 0, 1.2f, 0.2f, false},
    };
    for (const Case& k : cases) {
        const std::string what = k.what;
        TMesh* mesh = TMesh::CreateMesh(what == "parent hidden" ? hidden_parent : nullptr);
        AddSquare(mesh, k.x, 0, k.z, k.half);
        EntityFX(mesh, 1);
        if (what == "hidden") HideEntity(mesh);
        if (what == "alpha 0") {
            EntityAlpha(mesh, 0);
            EntityAutoFade(mesh, 1, 2);
            mesh->fade_alpha = 0.3f;
            mesh->alpha_order = 123;
        }
        RenderWorld();
        EXPECT_EQ(ReadPixel(320, 240) == (Pixel{255, 255, 255, 255}), k.drawn) << k.what;
        if (what == "alpha 0") {
            EXPECT_FLOAT_EQ(mesh->fade_alpha, 0.3f);
            EXPECT_FLOAT_EQ(mesh->alpha_order, 123);
        }
        mesh->FreeEntity();
    }
    EXPECT_EQ(DrainGLErrors(), "");
}

// Each frame draws the meshes listed when it starts: one made after a frame
// shows in the next, and a freed one is gone (the frame reads no freed mesh).
TEST_F(RenderWorldTest, EachFrameDrawsTheMeshesListedThen) {
    TCamera::CreateCamera(nullptr);
    const auto square = [](float x) {
        TMesh* mesh = TMesh::CreateMesh(nullptr);
        AddSquare(mesh, x, 0, 10, 0.5f);
        EntityFX(mesh, 1);
        return mesh;
    };
    const Pixel white{255, 255, 255, 255};
    TMesh* left = square(-2);
    RenderWorld();
    EXPECT_EQ(ReadPixel(PixelX(-2, 10), 240), white);
    EXPECT_NE(ReadPixel(PixelX(2, 10), 240), white);
    TMesh* right = square(2);
    RenderWorld();
    EXPECT_EQ(ReadPixel(PixelX(-2, 10), 240), white);
    EXPECT_EQ(ReadPixel(PixelX(2, 10), 240), white);
    left->FreeEntity();
    RenderWorld();
    EXPECT_NE(ReadPixel(PixelX(-2, 10), 240), white);
    EXPECT_EQ(ReadPixel(PixelX(2, 10), 240), white);
    right->FreeEntity();
    square(-2);
    RenderWorld();
    EXPECT_EQ(ReadPixel(PixelX(-2, 10), 240), white);
    EXPECT_NE(ReadPixel(PixelX(2, 10), 240), white);
    EXPECT_EQ(DrainGLErrors(), "");
}

// Within one frame the draw keeps the state one surface left for the next and
// switches texture units off late: copies sharing a textured surface, a mesh
// with another texture and an untextured mesh, in every order the render list
// makes, each show only their own texture, and the frame ends with every unit
// off.
TEST_F(RenderWorldTest, MeshesOfOneFrameEachShowTheirOwnTextures) {
    TCamera::CreateCamera(nullptr);
    TTexture* red = SolidTexture(1, 255, 0, 0, 255);
    TTexture* green = SolidTexture(1, 0, 255, 0, 255);
    TMesh* textured = TMesh::CreateMesh(nullptr);
    AddSquare(textured, -3, 0, 10, 0.5f);
    EntityFX(textured, 1);
    EntityTexture(textured, red, 0, 0);
    TEntity* copy = CopyEntity(textured, nullptr);
    PositionEntity(copy, 1.5f, 0, 0, 0);
    TMesh* plain = TMesh::CreateMesh(nullptr);
    AddSquare(plain, 1.5f, 0, 10, 0.5f);
    EntityFX(plain, 1);
    TMesh* other = TMesh::CreateMesh(nullptr);
    AddSquare(other, 3, 0, 10, 0.5f);
    EntityFX(other, 1);
    EntityTexture(other, green, 0, 1);  // on the second unit only

    for (int order = 0; order < 2; ++order) {
        if (order == 1) EntityOrder(textured, 1);  // drawn first, without depth test
        RenderWorld();
        EXPECT_EQ(ReadPixel(PixelX(-3, 10), 240), (Pixel{255, 0, 0, 255})) << order;
        EXPECT_EQ(ReadPixel(PixelX(-1.5f, 10), 240), (Pixel{255, 0, 0, 255})) << order;
        EXPECT_EQ(ReadPixel(PixelX(1.5f, 10), 240), (Pixel{255, 255, 255, 255})) << order;
        EXPECT_EQ(ReadPixel(PixelX(3, 10), 240), (Pixel{0, 255, 0, 255})) << order;
        for (int unit = 0; unit < 2; ++unit) {
            glActiveTextureARB(GL_TEXTURE0_ARB + unit);
            glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
            EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << unit;
            EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << unit;
        }
        glActiveTextureARB(GL_TEXTURE0_ARB);
        glClientActiveTextureARB(GL_TEXTURE0_ARB);
    }
    EXPECT_EQ(DrainGLErrors(), "");
}

TEST_F(RenderWorldTest, AntiAliasRendersEachCameraOnceAPassWithItsOwnJitter) {
    TCamera* left = TCamera::CreateCamera(nullptr);
    CameraViewport(left, 0, 0, 320, 480);
    TCamera* right = TCamera::CreateCamera(nullptr);
    CameraViewport(right, 320, 0, 320, 480);
    Ref<ProjectionRecorder> mesh(new ProjectionRecorder);
    mesh->AttachEntity(nullptr);
    AddSquare(mesh.get(), 0, 0, 10, 1);

    AntiAlias(4);
    RenderWorld();
    EXPECT_EQ(TGlobal::aa_pass, 0);
    EXPECT_EQ(DrainGLErrors(), "");
    ASSERT_EQ(mesh->projections.size(), 8u);
    // Passes alternate the cameras; within a camera all four differ.
    for (int cam = 0; cam < 2; ++cam)
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b)
                EXPECT_NE(mesh->projections[2 * a + cam], mesh->projections[2 * b + cam])
                    << "camera " << cam << " passes " << a << ", " << b;

    AntiAlias(0);
    mesh->projections.clear();
    RenderWorld();
    EXPECT_EQ(mesh->projections.size(), 2u);
}

// Two cameras side by side, each seeing a turned white square on black.
// Anti-aliased, pixels well inside or outside the square keep the plain
// frame's colour, and along the edges pixels lie strictly between.
TEST_F(RenderWorldTest, AntiAliasingCoversEveryCamerasViewport) {
    TCamera* left = TCamera::CreateCamera(nullptr);
    CameraViewport(left, 0, 0, 320, 480);
    TCamera* right = TCamera::CreateCamera(nullptr);
    CameraViewport(right, 320, 0, 320, 480);
    TMesh* mesh = TMesh::CreateMesh(nullptr);
    AddSquare(mesh, 0, 0, 0, 2);
    EntityFX(mesh, 1);
    PositionEntity(mesh, 0, 0, 10);
    RotateEntity(mesh, 0, 0, 20);

    const int top = 200, rows = 80, width = 640;
    auto frame = [&] {
        PaintWindow(0.5f, 0.5f, 0.5f);
        RenderWorld();
        std::vector<unsigned char> rgba = ReadRect(0, top, width, rows);
        std::vector<int> red(rgba.size() / 4);
        for (size_t i = 0; i < red.size(); ++i) red[i] = rgba[4 * i];
        return red;
    };
    const std::vector<int> plain = frame();
    AntiAlias(4);
    const std::vector<int> smooth = frame();
    EXPECT_EQ(DrainGLErrors(), "");

    for (int half = 0; half < 2; ++half) {
        int edges = 0, softened = 0, inside = 0;
        for (int y = 0; y < rows; ++y) {
            const int* p = &plain[static_cast<size_t>(y) * width];
            const int* q = &smooth[static_cast<size_t>(y) * width];
            for (int x = half * 320 + 3; x < half * 320 + 316; ++x) {
                bool flat = true;
                for (int d = -3; d <= 3; ++d) flat = flat && p[x + d] == p[x];
                if (flat) {
                    ++inside;
                    EXPECT_NEAR(q[x], p[x], 1) << "x " << x << " row " << top + y;
                }
                if (p[x] != p[x + 1]) {
                    ++edges;
                    bool between = false;
                    for (int d = -1; d <= 2; ++d) between = between || (q[x + d] > 4 && q[x + d] < 251);
                    softened += between ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(edges, 2 * rows) << "viewport " << half;
        EXPECT_GT(softened, edges / 2) << "viewport " << half;
        EXPECT_GT(inside, 200 * rows) << "viewport " << half;
    }
}

}  // namespace
