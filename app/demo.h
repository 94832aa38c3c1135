// The demonstration program: its scene and its per-frame step.
//
// DemoSetUp opens the 640 x 480 window, mounts the level's archive, loads the
// level and the models through the importer, skins and places them, and
// makes the camera and the light. DemoFrame is one turn of the main loop.
// Both read their keys through a DemoKeys, so a test can script them.
#pragma once

#include <string>

#include "engine/scene/camera.h"

// Module constants of the program.
inline constexpr float cameraPitch = 0.0f;
inline constexpr float cameraYaw = 0.0f;
inline constexpr float moveStep = 2.0f;

// Virtual-key codes the loop reads.
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyRight = 39;

// Where the loop's keys come from: the live keyboard, or a test's script.
struct DemoKeys {
    int (*held)(int key);         // 1 while the key is down
    int (*press_count)(int key);  // fresh presses since the last query
};

// The keyboard of the program's window.
DemoKeys LiveKeys();

// One model of the scene.
struct DemoModel {
    const char* file;
    float x, y, z;
    const char* texture;  // null: none
    int frames_per_sec;   // 0: the importer's default
};

// The set-up after the module initialisers: window, archive, models, camera
// and light, in that order. Returns the camera. A model that does not load is
// skipped with one console line naming it and why; a skin that does not load
// leaves its model untextured.
TCamera* DemoSetUp();

// One turn of the main loop; false (before doing anything) when Escape is
// held, which ends the loop.
bool DemoFrame(TCamera* camera, const DemoKeys& keys);
