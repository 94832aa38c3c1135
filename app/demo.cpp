/*
 * Builds a fixed scene from a table of models, then steps it one frame per call. DemoSetUp turns
 * each row that loads into a placed mesh and returns the camera, which DemoFrame takes back on
 * every turn. DemoFrame polls the keys through the caller's function pointers, moves the camera,
 * draws, and advances the animations.
 */
#include "app/demo.h"

#include "app/irrlicht_mesh.h"
#include "app/irrlicht_mesh_frame_list.h"
#include "app/irrlicht_mesh_loader.h"
#include "engine/commands/appearance_commands.h"
#include "engine/commands/camera_commands.h"
#include "engine/commands/entity_commands.h"
#include "engine/commands/global_commands.h"
#include "engine/commands/light_commands.h"
#include "engine/commands/render_commands.h"
#include "engine/commands/texture_commands.h"
#include "platform/debugger.h"
#include "platform/keyboard.h"
#include "platform/output.h"
#include "platform/window.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kDepth = 16;
constexpr int kWindowMode = 2;
constexpr int kRate = 60;

constexpr const char* kArchive = "map-20kdm2.pk3";

constexpr DemoModel kModels[] = {
    {"20kdm2.bsp", -1370, -130, -1400, nullptr, 0},
    {"dwarf.x", -70, 0, -90, nullptr, 15},
    {"sydney.md2", -20, 0, -60, "sydney.bmp", 70},
    {"faerie.md2", -70, 0, -30, "faerie2.bmp", 0},
    {"faerie.md2", -70, 0, -45, "faerie2.bmp", 55},
    {"faerie.md2", -70, 0, -60, "faerie2.bmp", 70},
    {"faerie.md2", -70, 0, -75, "faerie2.bmp", 95},
    {"bird.b3d", -30, 20, -90, nullptr, 2000},
};

}  // namespace

DemoKeys LiveKeys() { return DemoKeys{KeyIsHeld, KeyPressCount}; }

TCamera* DemoSetUp() {
    Graphics3D(kWidth, kHeight, kDepth, kWindowMode, kRate);
    // Comes before the loop so that the loads can find the archive's entries.
    IrrlichtMeshLoader::AddZipFileArchive(kArchive);
    for (const DemoModel& model : kModels) {
        // Each model is loaded and converted on its own, so the four faeries
        // have their own frame lists and animate independently.
        IrrlichtMeshFrameList* list = IrrlichtMeshLoader::LoadMesh(model.file, 0);
        if (!list) {
            // The reason is read here because the next LoadMesh clears it.
            WriteConsoleLine(std::string("demo: cannot load '") + model.file + "' (" +
                             IrrlichtMeshLoader::LastRefusal() + "); skipped");
            continue;
        }
        // Loading faerie.md2 again replaces the loader's entry for that path; the earlier list
        // lives on through its mesh's reference.
        IrrlichtMesh* mesh = list->CreateMesh();
        PositionEntity(mesh, model.x, model.y, model.z, 0);
        if (model.texture) {
            if (TTexture* skin = LoadTexture(model.texture, 1)) EntityTexture(mesh, skin, 0, 0);
        }
        // A rate of 0 keeps the initial 0.03 frames per millisecond, 30 a second.
        if (model.frames_per_sec != 0) mesh->SetFramesPerSec(model.frames_per_sec);
    }
    TCamera* camera = CreateCamera(nullptr);
    CreateLight(1, nullptr);
    PositionEntity(camera, -100, 50, -150, 0);
    return camera;
}

bool DemoFrame(TCamera* camera, const DemoKeys& keys) {
    if (keys.held(kKeyEscape) != 0) return false;
    if (keys.press_count(kKeyEnter) > 0) BreakIntoDebugger();
    RotateEntity(camera, cameraPitch, -cameraYaw, 0, 0);
    SetMousePosition(kWidth / 2, kHeight / 2);
    // The step is per call, not per elapsed time: 60 calls a second move 120 units. Opposite keys
    // cancel out.
    if (keys.held(kKeyUp) == 1) MoveEntity(camera, 0, 0, moveStep);
    if (keys.held(kKeyDown) == 1) MoveEntity(camera, 0, 0, -moveStep);
    if (keys.held(kKeyLeft) == 1) MoveEntity(camera, -moveStep, 0, 0);
    if (keys.held(kKeyRight) == 1) MoveEntity(camera, moveStep, 0, 0);
    RenderWorld();
    // Runs after the draw, so a new animation frame first shows on the next turn.
    IrrlichtMeshLoader::UpdateWorld();
    PresentFrame(-1);
    return true;
}
