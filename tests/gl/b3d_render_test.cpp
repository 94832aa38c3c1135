// B3D models with a context: textures named by the file, found in the
// model's folder, and a skinned model drawn in two poses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/animation/bone_animation.h"
#include "engine/commands/camera_commands.h"
#include "engine/commands/entity_commands.h"
#include "engine/commands/light_commands.h"
#include "engine/commands/model_commands.h"
#include "engine/commands/render_commands.h"
#include "engine/global.h"
#include "engine/material/brush.h"
#include "engine/material/texture.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/camera.h"
#include "platform/file.h"
#include "tests/gl/gl_fixture.h"
#include "tests/image_fixtures.h"
#include "tests/sample_media.h"
#include "tests/unit/b3d_file_builder.h"

namespace {

class B3DRenderTest : public GLTest {
protected:
    // The entity list is static and outlives a test, so a model or light left in it would still be
    // in the next test's scene.
    void TearDown() override { TEntity::FreeEntities(*TEntity::entity_list); }
};

TEST_F(B3DRenderTest, TexturesComeFromTheModelsFolderWithTheirSettings) {
    fixtures::TempDir dir;
    std::filesystem::create_directory(dir / "models");
    fixtures::WriteFile(dir / "models/skin.png",
                        fixtures::MakePNG(8, 8, fixtures::Gradient, false));
    B3DFileBuilder b;
    // The fields are name, flags, blend, position, scale and rotation. Bit 0x10000 picks the
    // second coordinate set and must arrive as coords 1, not as a flag. The rotation is in
    // radians, so half of pi must load as 90 degrees.
    b.Begin("TEXS").Str("skin.png").Int(9 | 0x10000).Int(3).Floats({0.5f, 0.25f, 2, 4, 0.5f * 3.14159265f});
    b.End();
    // The first Int is the number of textures and the last is an index into TEXS, so 0 leads to
    // skin.png.
    b.Begin("BRUS").Int(1).Str("skin").Floats({1, 1, 1, 1, 0}).Int(1).Int(0).Int(0).End();
    // The mesh names brush 0 and the triangles pass -1, so the texture is expected in the mesh's
    // own brush.
    b.Node("m").OpenMesh(0).Vrts({0, 0, 0, 1, 0, 0, 0, 1, 0}).Tris(-1, {0, 1, 2});
    b.Save(dir / "models/model.b3d");

    const std::string cwd = WorkingDirectory();
    TMesh* m = LoadAnimMesh(dir / "models/model.b3d");
    EXPECT_EQ(WorkingDirectory(), cwd);
    ASSERT_NE(m, nullptr);
    TTexture* t = m->brush->tex[0].get();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->flags & ~8, 1);  // 9 without the coordinate-set bit
    EXPECT_NE(t->flags & 8, 0);
    EXPECT_EQ(t->coords, 1);
    EXPECT_EQ(t->blend, 3);
    EXPECT_FLOAT_EQ(t->u_pos, 0.5f);
    EXPECT_FLOAT_EQ(t->v_scale, 4);
    EXPECT_NEAR(t->angle, 90, 1e-4);
    EXPECT_EQ(DrainGLErrors(), "");
}

// Irrlicht's ninja, skinned and drawn: two poses cover different pixels.
TEST_F(B3DRenderTest, TheSkinnedNinjaIsDrawnInItsPose) {
    SampleMedia media({"ninja.b3d"});
    ASSERT_TRUE(media.ok());
    const int use_vbo = TGlobal::use_vbo;
    for (int vbo : {0, 1}) {
        TGlobal::use_vbo = vbo;
        TMesh* ninja = LoadAnimMesh(media.Path("ninja.b3d"));
        ASSERT_NE(ninja, nullptr);
        TCamera* cam = CreateCamera();
        PositionEntity(cam, 0, 5, -14);
        CameraClsColor(cam, 0, 0, 0);
        CreateLight();

        // Poses the model, renders, and samples every fourth pixel each way: 160 by 120, or 19200
        // flags in row order. The camera clears to black, so a sum above zero means the model
        // covers that pixel.
        auto frame = [&](float t) {
            TAnimation::AnimateMesh(ninja, t, 0, 300);
            RenderWorld();
            std::vector<bool> lit;
            for (int y = 0; y < 480; y += 4)
                for (int x = 0; x < 640; x += 4) {
                    const Pixel p = ReadPixel(x, y);
                    lit.push_back(p.r + p.g + p.b > 0);
                }
            return lit;
        };
        const std::vector<bool> standing = frame(1);
        const std::vector<bool> posed = frame(150);
        int drawn = 0, changed = 0;
        for (size_t i = 0; i < standing.size(); ++i) {
            drawn += standing[i] ? 1 : 0;
            // Counts pixels that became lit as well as those that went dark.
            changed += standing[i] != posed[i] ? 1 : 0;
        }
        EXPECT_GT(drawn, 100) << "vbo " << vbo;
        EXPECT_GT(changed, 20) << "vbo " << vbo;
        // The model was posed at 150 in between, so equality also shows that a pose does not build
        // on the one before.
        EXPECT_EQ(frame(1), standing) << "vbo " << vbo;  // the same pose draws the same
        EXPECT_EQ(DrainGLErrors(), "");
        // Without this the first pass's ninja and light would still be in the scene for the
        // second.
        TEntity::FreeEntities(*TEntity::entity_list);
    }
    TGlobal::use_vbo = use_vbo;
}

}  // namespace
