// TQuarn2D: text over the 3D view, and the hand-over of the OpenGL state
// between the window's 2D layer and the engine.
#pragma once

#include <string>

class TQuarn2D {
public:
    // Draws text in the built-in 8 x 16 font at window pixels (origin top
    // left), in white. Leaves lighting on, blending and 2D texturing off and
    // texture unit 0 active.
    static int Text(int x, int y, const std::string& text);
    // Gives the OpenGL state back to the 2D layer (pops what the last
    // GraphicsInit or EndTolv2D pushed).
    static int BeginTolv2D();
    // Takes it again: saves the 2D layer's state and sets the engine's.
    static int EndTolv2D();
};
