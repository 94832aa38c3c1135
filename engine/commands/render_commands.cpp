/*
 * Hands the frame to TGlobal and returns its result unchanged.
 */
#include "engine/commands/render_commands.h"

#include "engine/global.h"

int RenderWorld() { return TGlobal::RenderWorld(); }
