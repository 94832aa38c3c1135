// The render-list walk keeps GL state from one surface to the next; what it
// keeps must still be true. Each surface has to come out exactly as it does
// when drawn with every state sent afresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/commands/appearance_commands.h"
#include "engine/commands/camera_commands.h"
#include "engine/commands/entity_commands.h"
#include "engine/commands/render_commands.h"
#include "engine/global.h"
#include "engine/material/brush.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/camera.h"
#include "platform/gl.h"
#include "tests/gl/gl_fixture.h"
#include "tests/gl/render_scene.h"

namespace {

class RenderWalkTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        saved_vbo = TGlobal::use_vbo;
        cam = TCamera::CreateCamera(nullptr);
    }
    void TearDown() override {
        TGlobal::use_vbo = saved_vbo;
        TEntity::FreeEntities(*TEntity::entity_list);
    }
    TCamera* cam = nullptr;
    int saved_vbo = 0;
};

// A surface whose vertex colours drive the material (fx 2) leaves its last
// vertex colour in the material; the next surface, of an equal colour, must
// still show its own brush colour: inside one mesh and from one mesh to the
// next, from buffers and from client arrays.
TEST_F(RenderWalkTest, ColourMaterialIsNotCarriedOver) {
    for (int vbo : {0, 1})
        for (bool two_meshes : {false, true}) {
            const std::string where = std::string("vbo ") + std::to_string(vbo) +
                                      (two_meshes ? " two meshes" : " one mesh");
            TGlobal::use_vbo = vbo;
            TMesh* first = TMesh::CreateMesh(nullptr);
            TMesh* second = two_meshes ? TMesh::CreateMesh(nullptr) : first;
            // Opaque meshes draw last-made first: `first` is made second.
            if (two_meshes) std::swap(first, second);
            TSurface* coloured = AddSquare(first, -2, 0, 10, 1.5f);
            AddSquare(second, 2, 0, 10, 1.5f);
            for (int v = 0; v < 4; ++v) coloured->VertexColor(v, 0, 255, 0);
            coloured->brush->BrushFX(2);
            for (TMesh* m : {first, second}) {
                EntityFX(m, 1);
                EntityColor(m, 255, 0, 0);
            }
            RenderWorld();
            EXPECT_EQ(DrainGLErrors(), "") << where;
            EXPECT_TRUE(Near(ReadPixel(PixelX(-2, 10), 240), 0, 255, 0))
                << where << ": " << testing::PrintToString(ReadPixel(PixelX(-2, 10), 240));
            EXPECT_TRUE(Near(ReadPixel(PixelX(2, 10), 240), 255, 0, 0))
                << where << ": " << testing::PrintToString(ReadPixel(PixelX(2, 10), 240));
            TEntity::FreeEntities(*TEntity::entity_list);
            cam = TCamera::CreateCamera(nullptr);
        }
}

// Uploads bind buffers. A surface that is uploaded and then left out (it is
// empty), or an animated copy uploaded for its first frame, must not leave its
// element buffer under the next draw of a surface whose arrays were set
// before: every copy of the mesh shows on the first frame.
TEST_F(RenderWalkTest, UploadsDoNotLeaveAnotherIndexBufferBound) {
    ASSERT_NE(TGlobal::use_vbo, 0) << "the driver offers no vertex-buffer objects";
    for (bool animated : {false, true}) {
        const std::string where = animated ? "animated copy" : "empty surface";
        TMesh* mesh = TMesh::CreateMesh(nullptr);
        TSurface* square = AddSquare(mesh, -2, 0, 10, 1.5f);
        EntityFX(mesh, 1);
        EntityColor(mesh, 255, 255, 0);
        if (animated) {
            // Positions only, as the copies of a boned mesh hold them.
            Ref<TSurface> positions(new TSurface);
            positions->no_verts = square->no_verts;
            positions->vert_coords = square->vert_coords;
            positions->vbo_enabled = 1;
            mesh->anim_surf_list.AddLast(positions.get());
            mesh->anim = 1;
        } else {
            mesh->CreateSurface(nullptr);
        }
        TEntity* copy = mesh->CopyEntity(nullptr);
        PositionEntity(copy, 4, 0, 0);
        RenderWorld();
        EXPECT_EQ(DrainGLErrors(), "") << where;
        EXPECT_TRUE(Near(ReadPixel(PixelX(-2, 10), 240), 255, 255, 0)) << where;
        EXPECT_TRUE(Near(ReadPixel(PixelX(2, 10), 240), 255, 255, 0)) << where;
        TEntity::FreeEntities(*TEntity::entity_list);
        cam = TCamera::CreateCamera(nullptr);
    }
}

}  // namespace
