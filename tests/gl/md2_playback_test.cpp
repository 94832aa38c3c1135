// An MD2 mesh drawn by RenderWorld follows UpdateWorld's posing, from
// buffers and from client arrays alike.
#include <gtest/gtest.h>

#include "engine/commands/animation_commands.h"
#include "engine/commands/appearance_commands.h"
#include "engine/commands/render_commands.h"
#include "engine/global.h"
#include "engine/loaders/md2_loader.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/camera.h"
#include "tests/gl/gl_fixture.h"
#include "tests/gl/render_scene.h"
#include "tests/image_fixtures.h"
#include "tests/unit/md2_fixture.h"

namespace {

class MD2PlaybackTest : public GLTest {
protected:
    // use_vbo is global and the test changes it, so it is saved here and put back in TearDown,
    // even after a failed assertion.
    void SetUp() override {
        GLTest::SetUp();
        saved_vbo = TGlobal::use_vbo;
        TCamera::CreateCamera(nullptr);
    }
    void TearDown() override {
        TGlobal::use_vbo = saved_vbo;
        TEntity::FreeEntities(*TEntity::entity_list);
    }
    int saved_vbo = 0;
    fixtures::TempDir dir;
};

bool Lit(const Pixel& p) { return p.r > 200 && p.g > 200 && p.b > 200; }

TEST_F(MD2PlaybackTest, DrawnSurfaceFollowsThePose) {
    // One triangle at depth 10, 4 units wide: x -5..-1 in frame 0, 1..5 in
    // frame 1. The file winds it anticlockwise as the camera sees it.
    Md2Model m;
    m.tex_coords = {{0, 0}};
    // The first three indices pick the vertices; the last three all name the single texture
    // coordinate.
    m.tris = {{0, 1, 2, 0, 0, 0}};
    Md2Frame f0;
    f0.trans[0] = -5, f0.trans[1] = -2, f0.trans[2] = 10;
    f0.verts = {{0, 0, 0, 0}, {4, 0, 0, 0}, {2, 4, 0, 0}};
    Md2Frame f1 = f0;
    f1.trans[0] = 1;
    m.frames = {f0, f1};
    const std::string path = dir / "slide.md2";
    fixtures::WriteFile(path, m.Bytes());

    for (int vbo : {0, 1}) {
        SCOPED_TRACE(vbo ? "buffers" : "client arrays");
        // Set before loading, so that the mesh is both loaded and drawn in the mode under test.
        TGlobal::use_vbo = vbo;
        testing::internal::CaptureStdout();
        TMesh* mesh = TMD2Loader::LoadMD2(path);
        testing::internal::GetCapturedStdout();
        EntityFX(mesh, 1);
        const int left = PixelX(-3, 10), centre = PixelX(0, 10), right = PixelX(3, 10);
        // At y -1 the triangle is 3 units wide, from x -4.5 to -1.5 in frame 0, so the sample at x
        // -3 lies well inside it.
        const int y = PixelY(-1, 10);

        RenderWorld();
        EXPECT_TRUE(Lit(ReadPixel(left, y))) << "frame 0 as loaded, front face towards the camera";
        EXPECT_FALSE(Lit(ReadPixel(right, y)));

        mesh->AnimateMD2(0, 0, 1, 1, 0);  // mode 0: pose at frame 1
        UpdateWorld(1);
        RenderWorld();
        EXPECT_FALSE(Lit(ReadPixel(left, y)));
        EXPECT_TRUE(Lit(ReadPixel(right, y)));

        // Half way between the frames the offset is (-5 + 1) / 2 = -2, so the triangle spans x
        // -2..2: it covers the centre sample and neither side one. Mode 0 holds this time through
        // UpdateWorld.
        mesh->md2_time = 0.5f;  // half way
        UpdateWorld(1);
        RenderWorld();
        EXPECT_FALSE(Lit(ReadPixel(left, y)));
        EXPECT_TRUE(Lit(ReadPixel(centre, y)));
        EXPECT_FALSE(Lit(ReadPixel(right, y)));
        EXPECT_EQ(DrainGLErrors(), "");
        // Freed so that the next pass draws only its own mesh.
        mesh->FreeEntity();
    }
}

}  // namespace
