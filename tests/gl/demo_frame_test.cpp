// One turn of the demonstration loop, driven by scripted keys.
#include <gtest/gtest.h>

#include <map>

#include "app/demo.h"
#include "app/importer_module.h"
#include "engine/commands/camera_commands.h"
#include "engine/commands/entity_commands.h"
#include "tests/gl/gl_fixture.h"

namespace {

// The keys held during the next frames, and presses not yet queried.
std::map<int, int> held_keys;
std::map<int, int> pending_presses;

// The count check keeps a lookup from adding an entry for a key that the test did not set.
int ScriptHeld(int key) { return held_keys.count(key) ? held_keys[key] : 0; }
// Hands over the presses and zeroes them, so a press is reported to one query. A count still above
// zero after a frame would mean that the frame never asked for the key.
int ScriptPresses(int key) {
    const int n = pending_presses[key];
    pending_presses[key] = 0;
    return n;
}
const DemoKeys kScript{ScriptHeld, ScriptPresses};

class DemoLoop : public GLTest {
protected:
    void SetUp() override {
        InitImporterModule();
        GLTest::SetUp();
        // The scripts are globals, so keys left by the previous test would still act here.
        held_keys.clear();
        pending_presses.clear();
        camera_ = CreateCamera(nullptr);
        PositionEntity(camera_, -100, 50, -150, 0);
    }
    void TearDown() override { FreeEntity(camera_); }

    void ExpectAt(float x, float y, float z) {
        EXPECT_FLOAT_EQ(EntityX(camera_), x);
        EXPECT_FLOAT_EQ(EntityY(camera_), y);
        EXPECT_FLOAT_EQ(EntityZ(camera_), z);
    }

    TCamera* camera_ = nullptr;
};

TEST_F(DemoLoop, ArrowKeysMoveTheCameraTwoUnitsAFrame) {
    held_keys[kKeyUp] = 1;
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(DemoFrame(camera_, kScript));
    // Ten frames of 2 units take z from -150 to -130.
    ExpectAt(-100, 50, -130);

    held_keys.clear();
    held_keys[kKeyRight] = 1;
    for (int i = 0; i < 3; ++i) DemoFrame(camera_, kScript);
    // Three frames take x from -100 to -94. Up was cleared first, so z stays at -130.
    ExpectAt(-94, 50, -130);

    // Opposite keys cancel.
    held_keys = {{kKeyUp, 1}, {kKeyDown, 1}, {kKeyLeft, 1}, {kKeyRight, 1}};
    for (int i = 0; i < 5; ++i) DemoFrame(camera_, kScript);
    ExpectAt(-94, 50, -130);
}

TEST_F(DemoLoop, CameraNeverTurnsAndMovesAlongTheWorldAxes) {
    TurnEntity(camera_, 30, 45, 10, 0);
    held_keys[kKeyUp] = 1;
    DemoFrame(camera_, kScript);
    EXPECT_FLOAT_EQ(EntityPitch(camera_), 0);
    EXPECT_FLOAT_EQ(EntityYaw(camera_), 0);
    EXPECT_FLOAT_EQ(EntityRoll(camera_), 0);
    // One frame adds 2 to z alone. Moving along the turned camera's own axes would have changed x
    // and y too.
    ExpectAt(-100, 50, -148);
}

TEST_F(DemoLoop, EnterWithoutADebuggerChangesNothingAndEscapeEndsTheLoop) {
    pending_presses[kKeyEnter] = 1;
    EXPECT_TRUE(DemoFrame(camera_, kScript));  // the process is still here
    ExpectAt(-100, 50, -150);
    EXPECT_EQ(pending_presses[kKeyEnter], 0);

    // Up is held as well, so an unmoved camera shows that Escape is handled before any movement.
    held_keys = {{kKeyEscape, 1}, {kKeyUp, 1}};
    EXPECT_FALSE(DemoFrame(camera_, kScript));
    ExpectAt(-100, 50, -150);  // nothing of the frame ran
}

}  // namespace
