// The graphics window: driver choice, window with an OpenGL context, frame
// presentation and the window's event queue, over SDL2.
//
// One window exists at a time. Opening it again while it is open keeps the
// window and its OpenGL context (and so every texture and buffer made in it)
// and only changes its size and mode.
#pragma once

// A graphics driver the window can be opened with. The engine knows one: the
// OpenGL driver whose 2D layer draws in window pixels.
struct GraphicsDriver {
    const char* name;
};

GraphicsDriver* GLDriver2D();

// Chooses the driver the next OpenGraphicsWindow uses, with its default
// buffer flags (used when OpenGraphicsWindow is given flags 0).
void SelectGraphicsDriver(GraphicsDriver* driver, int default_flags);

// Buffer flags of OpenGraphicsWindow.
enum : int {
    kGraphicsBackBuffer = 0x2,
    kGraphicsAlphaBuffer = 0x4,
    kGraphicsDepthBuffer = 0x8,
    kGraphicsStencilBuffer = 0x10,
    kGraphicsAccumBuffer = 0x20,
};

// Opens a window of client size width x height (depth 0) or a full-screen mode
// of that size, colour depth and refresh rate, with an OpenGL context that is
// made current. The 2D layer's state is set up: viewport and projection in
// window pixels, origin top left. Returns false, with the reason in
// GraphicsWindowError(), when the window or its context cannot be made.
bool OpenGraphicsWindow(int width, int height, int depth, int rate, int flags);
const char* GraphicsWindowError();
bool GraphicsWindowOpen();
int GraphicsWindowWidth();
int GraphicsWindowHeight();

// Closes the window and its context (tests; the engine never closes it).
void CloseGraphicsWindow();

// Presents the back buffer. sync 1 waits for the display's vertical refresh,
// 0 does not wait; -1 paces in software at the window's refresh rate (60 when
// none was given), leaving at least one frame period between presents,
// because a window under X has no reliable swap control.
void PresentFrame(int sync);

// Handles the window's pending events: key presses are counted for
// KeyPressCount; closing the window does not end the program.
void ProcessWindowEvents();

// Places the mouse pointer at window coordinates.
void SetMousePosition(int x, int y);
