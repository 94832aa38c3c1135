/*
 * Closes the window before SDL_Quit, then flushes stdio and exits.
 */
#include "platform/program.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/window.h"

void ProgramEnd() {
    CloseGraphicsWindow();
    SDL_Quit();
    std::fflush(nullptr);
    std::exit(0);
}
