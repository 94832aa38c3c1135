// Frames after the first redo nothing they could keep: no allocation in the
// whole RenderWorld, and no buffer upload for surfaces whose dirty bits are
// clear (uploads are counted by wrapping the driver's glBufferDataARB entry).
#include <gtest/gtest.h>

#include "engine/commands/appearance_commands.h"
#include "engine/commands/camera_commands.h"
#include "engine/commands/entity_commands.h"
#include "engine/commands/global_commands.h"
#include "engine/commands/light_commands.h"
#include "engine/commands/mesh_commands.h"
#include "engine/commands/render_commands.h"
#include "engine/commands/sprite_commands.h"
#include "engine/global.h"
#include "platform/gl.h"
#include "tests/allocation_counter.h"
#include "tests/gl/gl_fixture.h"
#include "tests/gl/render_scene.h"

namespace {

// Counts buffer uploads by standing in for GLEW's buffer-data pointer, then checks frames drawn
// once the scene has settled. The test builds a mixed scene, draws it with two anti-aliasing
// settings as a warm-up, installs the counter and draws five more frames while one entity turns.
// The count is not reset in between, so the final expectation of 1 covers those five frames as
// well.
int uploads = 0;
PFNGLBUFFERDATAARBPROC driver_buffer_data = nullptr;
void GLAPIENTRY CountingBufferData(GLenum target, GLsizeiptrARB size, const void* data, GLenum usage) {
    ++uploads;
    driver_buffer_data(target, size, data, usage);
}

class RenderAllocTest : public GLTest {
protected:
    void TearDown() override {
        // Null means the test stopped before installing the wrapper; writing it back then would
        // wipe out the driver's entry.
        if (driver_buffer_data) __glewBufferDataARB = driver_buffer_data;
        AntiAlias(0);
        TEntity::FreeEntities(*TEntity::entity_list);
    }
};

TEST_F(RenderAllocTest, LaterFramesAllocateAndUploadNothing) {
    // Without vertex buffers the upload count could stay 0 whatever the renderer did.
    ASSERT_NE(TGlobal::use_vbo, 0);
    TCamera* a = CreateCamera();
    CameraViewport(a, 0, 0, 320, 480);
    TCamera* b = CreateCamera();
    CameraViewport(b, 320, 0, 320, 480);
    CameraFogMode(b, 1);
    CreateLight(1);
    CreateLight(2);
    TTexture* tex = SolidTexture(1, 200, 100, 50, 255);
    TMesh* first = nullptr;
    for (int i = 0; i < 60; ++i) {
        TMesh* m = i % 5 == 4 ? CreateSprite() : CreateCube();
        if (!first) first = m;
        PositionEntity(m, (i % 10) - 5.0f, (i / 10) - 3.0f, 12.0f + (i % 7));
        if (i % 2) EntityAlpha(m, 0.5f);
        if (i % 3 == 0) EntityTexture(m, tex, 0, 0);
        // Entities 0, 22 and 44 get order -1; 11, 33 and 55 get order 1.
        if (i % 11 == 0) EntityOrder(m, i % 2 ? 1 : -1);
    }

    RenderWorld();
    AntiAlias(2);
    RenderWorld();
    ASSERT_EQ(DrainGLErrors(), "");

    // Saved first because the wrapper forwards through this pointer, and after the warm-up frames
    // so that their uploads stay uncounted.
    driver_buffer_data = __glewBufferDataARB;
    __glewBufferDataARB = CountingBufferData;
    const long before = allocations;
    for (int frame = 0; frame < 5; ++frame) {
        AntiAlias(frame % 2 ? 2 : 0);
        TurnEntity(first, 1, 2, 3);
        RenderWorld();
    }
    EXPECT_EQ(allocations - before, 0);
    EXPECT_EQ(uploads, 0);

    // One vertex moved: that surface's positions, and nothing else.
    GetSurface(first, 1)->VertexCoords(0, 0, 0, 0);
    RenderWorld();
    EXPECT_EQ(uploads, 1);
    EXPECT_EQ(DrainGLErrors(), "");
}

}  // namespace
