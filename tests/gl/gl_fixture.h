// The shared set-up of tests that need OpenGL: one window per test process.
//
//   class MyTest : public GLTest {};
//   TEST_F(MyTest, Draws) { ...; EXPECT_EQ(DrainGLErrors(), ""); }
//
// The first SetUp starts the engine and calls Graphics3D(640, 480, 16, 2, 60);
// later tests of the same process reuse the window.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct Pixel {
    unsigned char r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Pixel&) const = default;
};
void PrintTo(const Pixel& p, std::ostream* os);

// Starts the engine and opens the window once per process. Mesa's window back
// buffers are sRGB, which makes accumulation results non-linear; hiding
// GL_EXT_framebuffer_sRGB before the context is made keeps them linear.
void EnsureGraphics();

// The back buffer's pixel at window coordinates, origin top left.
Pixel ReadPixel(int x, int y);

// One integer of OpenGL state (glGetIntegerv).
int GetInt(unsigned int name);

// Every pending OpenGL error as text ("GL_INVALID_ENUM ..."), "" when clean.
std::string DrainGLErrors();

class GLTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureGraphics();
        DrainGLErrors();
    }
};
