// Commands of frame rendering.
#pragma once

// Gives 0. PresentFrame shows the frame.
int RenderWorld();
