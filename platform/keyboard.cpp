/*
 * Translates SDL scancodes to virtual-key codes and answers two questions about a key: whether it
 * is down now and how often it was pressed. Held state is read from SDL at each query, while
 * presses gather in a table indexed by code, filled through RecordKeyPress and emptied by
 * KeyPressCount. Both queries handle window events first, so that waiting input is counted.
 */
#include "platform/keyboard.h"

#include <SDL.h>

#include <array>

#include "platform/window.h"

namespace {

constexpr int kKeyCount = 256;
std::array<int, kKeyCount> g_press_counts{};

}  // namespace

int VirtualKeyFromScancode(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'A' + (scancode - SDL_SCANCODE_A);
    // SDL places 0 after 9, not before 1, so 0 is mapped apart in the switch; the keypad's 0
    // likewise.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return 112 + (scancode - SDL_SCANCODE_F1);
    // Keypad 5 gives 97 + 4 = 101.
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        return 97 + (scancode - SDL_SCANCODE_KP_1);
    switch (scancode) {
        case SDL_SCANCODE_0: return '0';
        case SDL_SCANCODE_BACKSPACE: return 8;
        case SDL_SCANCODE_TAB: return 9;
        case SDL_SCANCODE_RETURN: return 13;
        case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return 16;
        case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return 17;
        case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return 18;
        case SDL_SCANCODE_PAUSE: return 19;
        case SDL_SCANCODE_ESCAPE: return 27;
        case SDL_SCANCODE_SPACE: return 32;
        case SDL_SCANCODE_PAGEUP: return 33;
        case SDL_SCANCODE_PAGEDOWN: return 34;
        case SDL_SCANCODE_END: return 35;
        case SDL_SCANCODE_HOME: return 36;
        case SDL_SCANCODE_LEFT: return 37;
        case SDL_SCANCODE_UP: return 38;
        case SDL_SCANCODE_RIGHT: return 39;
        case SDL_SCANCODE_DOWN: return 40;
        case SDL_SCANCODE_INSERT: return 45;
        case SDL_SCANCODE_DELETE: return 46;
        case SDL_SCANCODE_KP_0: return 96;
        case SDL_SCANCODE_KP_MULTIPLY: return 106;
        case SDL_SCANCODE_KP_PLUS: return 107;
        case SDL_SCANCODE_KP_ENTER: return 13;  // Windows gives both Enter keys one code
        case SDL_SCANCODE_KP_MINUS: return 109;
        case SDL_SCANCODE_KP_PERIOD: return 110;
        case SDL_SCANCODE_KP_DIVIDE: return 111;
        default: return 0;
    }
}

void RecordKeyPress(int scancode) {
    int key = VirtualKeyFromScancode(scancode);
    // Code 0 means the key has no mapping, so it is not counted.
    if (key > 0 && key < kKeyCount) ++g_press_counts[key];
}

int KeyIsHeld(int key) {
    ProcessWindowEvents();
    if (key <= 0 || key >= kKeyCount || !GraphicsWindowOpen()) return 0;
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    // Several scancodes can share a code, so the search runs over all of them: either Shift key
    // satisfies 16.
    for (int sc = 0; sc < count; ++sc)
        if (state[sc] && VirtualKeyFromScancode(sc) == key) return 1;
    return 0;
}

int KeyPressCount(int key) {
    ProcessWindowEvents();
    if (key <= 0 || key >= kKeyCount) return 0;
    int n = g_press_counts[key];
    // Reading resets the count, so a second caller asking for the same key sees only later
    // presses.
    g_press_counts[key] = 0;
    return n;
}
