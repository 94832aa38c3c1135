/*
 * Checks what the fixture's Graphics3D call leaves behind: the settings stored in TGlobal, then
 * the switches, functions and stack depths read back from OpenGL. It draws nothing and sets no
 * state itself, so it relies on earlier tests in the process having kept the engine's defaults.
 */
#include <gtest/gtest.h>

#include "engine/global.h"
#include "platform/gl.h"
#include "tests/gl/gl_fixture.h"

namespace {

class GraphicsTest : public GLTest {};

TEST_F(GraphicsTest, Graphics3DSetsTheEngineStates) {
    EXPECT_EQ(TGlobal::graphics_width, 640);
    EXPECT_EQ(TGlobal::graphics_height, 480);
    // The fixture asks for a depth of 16, yet the stored value is 0.
    EXPECT_EQ(TGlobal::graphics_depth, 0);
    EXPECT_EQ(TGlobal::graphics_mode, 2);
    EXPECT_EQ(TGlobal::graphics_rate, 60);
    EXPECT_TRUE(GLContextReady());
    EXPECT_EQ(TGlobal::use_vbo, 1);

    for (GLenum on : {GL_LIGHTING, GL_DEPTH_TEST, GL_FOG, GL_CULL_FACE, GL_SCISSOR_TEST,
                      GL_NORMALIZE, GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY})
        EXPECT_TRUE(glIsEnabled(on)) << std::hex << on;
    for (GLenum off : {GL_TEXTURE_2D, GL_BLEND, GL_ALPHA_TEST, GL_TEXTURE_COORD_ARRAY})
        EXPECT_FALSE(glIsEnabled(off)) << std::hex << off;

    EXPECT_EQ(GetInt(GL_LIGHT_MODEL_COLOR_CONTROL), GL_SEPARATE_SPECULAR_COLOR);
    EXPECT_EQ(GetInt(GL_LIGHT_MODEL_LOCAL_VIEWER), 1);
    EXPECT_EQ(GetInt(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(GetInt(GL_ALPHA_TEST_FUNC), GL_GEQUAL);
    GLfloat alpha_ref = 0, clear_depth = 0;
    glGetFloatv(GL_ALPHA_TEST_REF, &alpha_ref);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clear_depth);
    EXPECT_FLOAT_EQ(alpha_ref, 0.5f);
    EXPECT_FLOAT_EQ(clear_depth, 1.0f);
    EXPECT_EQ(GetInt(GL_PERSPECTIVE_CORRECTION_HINT), GL_NICEST);

    // The 2D layer's state waits on the stacks, one level each.
    EXPECT_EQ(GetInt(GL_ATTRIB_STACK_DEPTH), 1);
    // An attribute stack with one saved level reads 1. The matrix stacks below read 2, because
    // their count includes the current matrix.
    EXPECT_EQ(GetInt(GL_CLIENT_ATTRIB_STACK_DEPTH), 1);
    EXPECT_EQ(GetInt(GL_MODELVIEW_STACK_DEPTH), 2);
    EXPECT_EQ(GetInt(GL_PROJECTION_STACK_DEPTH), 2);
    EXPECT_EQ(GetInt(GL_TEXTURE_STACK_DEPTH), 2);

    // Only a non-zero size is required, since the exact bit counts depend on the driver.
    EXPECT_GT(GetInt(GL_ACCUM_RED_BITS), 0);
    EXPECT_GT(GetInt(GL_DEPTH_BITS), 0);
    EXPECT_EQ(DrainGLErrors(), "");
}

}  // namespace
