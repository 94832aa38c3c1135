/*
 * Checks the keyboard queries three ways: against a plain table of scancodes, with SDL key events
 * pushed by hand, and with a real Escape press sent from outside by xdotool. The last two tests
 * ask by virtual key code, using codes the table test pins, such as 107 for keypad plus and 27 for
 * Escape. Reading a press count also resets it, so the order of the queries matters.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/keyboard.h"
#include "platform/window.h"
#include "tests/gl/gl_fixture.h"

namespace {

class KeyboardTest : public GLTest {};

TEST_F(KeyboardTest, VirtualKeyCodesOfTheKeysInUse) {
    struct Case {
        SDL_Scancode scancode;
        int key;
    };
    for (Case c : {Case{SDL_SCANCODE_RETURN, 13}, Case{SDL_SCANCODE_ESCAPE, 27},
                   Case{SDL_SCANCODE_LEFT, 37}, Case{SDL_SCANCODE_UP, 38},
                   Case{SDL_SCANCODE_RIGHT, 39}, Case{SDL_SCANCODE_DOWN, 40},
                   Case{SDL_SCANCODE_KP_0, 96}, Case{SDL_SCANCODE_KP_1, 97},
                   Case{SDL_SCANCODE_KP_9, 105}, Case{SDL_SCANCODE_KP_MULTIPLY, 106},
                   Case{SDL_SCANCODE_KP_PLUS, 107}, Case{SDL_SCANCODE_KP_MINUS, 109},
                   Case{SDL_SCANCODE_KP_PERIOD, 110}, Case{SDL_SCANCODE_KP_DIVIDE, 111},
                   Case{SDL_SCANCODE_A, 'A'}, Case{SDL_SCANCODE_0, '0'}, Case{SDL_SCANCODE_SPACE, 32}})
        EXPECT_EQ(VirtualKeyFromScancode(c.scancode), c.key) << c.scancode;
}

TEST_F(KeyboardTest, PressCountsFreshPressesSinceTheLastQuery) {
    // Throws away presses counted before this test, so that the 2 below comes from these pushes
    // alone.
    KeyPressCount(107);
    auto push = [](SDL_Scancode sc, bool repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = sc;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    };
    push(SDL_SCANCODE_KP_PLUS, false);
    push(SDL_SCANCODE_KP_PLUS, true);  // auto-repeat is not a fresh press
    push(SDL_SCANCODE_KP_PLUS, false);
    EXPECT_EQ(KeyPressCount(107), 2);
    EXPECT_EQ(KeyPressCount(107), 0);
    // Codes that stand for no key, whether zero, too large or negative, answer 0.
    EXPECT_EQ(KeyPressCount(0), 0);
    EXPECT_EQ(KeyPressCount(1000), 0);
    EXPECT_EQ(KeyIsHeld(-3), 0);
}

// A real key event from the X server, sent to this process's window (other
// tests' windows may share the display and the focus).
TEST_F(KeyboardTest, HeldKeyFromTheXServer) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    ProcessWindowEvents();
    // The search can fail while other processes' windows come and go.
    std::string window;
    for (int attempt = 0; attempt < 20 && window.empty(); ++attempt) {
        std::string command = "xdotool search --pid " + std::to_string(getpid()) + " 2>/dev/null";
        if (FILE* out = popen(command.c_str(), "r")) {
            char line[64] = {};
            // Going through a number drops the newline, which would otherwise split the shell
            // command built from this id. A line without a number becomes "0", which is cleared
            // below so that the loop tries again.
            if (std::fgets(line, sizeof line, out)) window = std::to_string(std::atol(line));
            pclose(out);
        }
        if (window == "0") window.clear();
    }
    ASSERT_FALSE(window.empty()) << "no X window for this process";
    auto key = [&](const char* action) {
        return std::system(("xdotool " + std::string(action) + " --window " + window + " Escape").c_str());
    };
    // Polls up to 500 times, 10 ms apart: at least five seconds before it gives up.
    auto wait_for = [](int want) {
        // Generous: a sanitizer build on a loaded machine answers slowly.
        for (int i = 0; i < 500; ++i) {
            if (KeyIsHeld(27) == want) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    ASSERT_EQ(key("keydown"), 0);
    // Kept rather than asserted at once, so that the keyup goes out even when the press was not
    // seen.
    bool held = wait_for(1);
    key("keyup");
    EXPECT_TRUE(held);
    EXPECT_TRUE(wait_for(0));
    EXPECT_EQ(KeyPressCount(27), 1);
}

}  // namespace
