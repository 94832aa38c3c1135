// Commands of frame rendering.
#pragma once

// Draws every visible camera's view of the world; the caller presents it.
int RenderWorld();
