// Every benchmark scene through this engine's command set, written the way a
// program using the engine would write it: one cube, textured, copied into N
// entities that are turned every frame ("many") or stand still ("static"); the demonstration's level and models
// through the importer, advanced every frame.
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "engine/norrix.h"
#include "platform/keyboard.h"
#include "platform/window.h"
#if NORRIX_BENCH_IMPORTER
#include "app/importer_module.h"
#include "app/irrlicht_mesh.h"
#include "app/irrlicht_mesh_frame_list.h"
#include "app/irrlicht_mesh_loader.h"
#endif

namespace {

using bench::SceneSetup;

// Gives RunFrames its second callable, so the buffer flip is passed in apart from the frame's own
// work.
void Present() { PresentFrame(0); }

// Serves both "many" and "static": the scene is built the same way for each, and only the turning
// in the frame callback differs.
void RunMany(const SceneSetup& setup, const bench::Options& options) {
    bench::MediaDir media;
    InitEngineModule();
    Graphics3D(setup.width, setup.height, 0, 2, 60);
    CreateCamera(nullptr);
    CreateLight(1, nullptr);
    TTexture* tex = LoadTexture(media.checker(), 1);
    if (!tex) throw std::runtime_error("LoadTexture failed on '" + media.checker() + "'");
    TMesh* cube = CreateCube(nullptr);
    // The texture goes on before any copy is made, so every CopyEntity starts from a textured
    // cube.
    EntityTexture(cube, tex, 0, 0);
    std::vector<TEntity*> cubes = {cube};
    // Starts at 1 because the original cube is entity 0: with 4 entities, three copies are made.
    for (int i = 1; i < setup.entities; ++i) cubes.push_back(CopyEntity(cube, nullptr));
    for (int i = 0; i < setup.entities; ++i) {
        bench::Placement p = bench::ManyCubePlacement(i, setup.entities);
        PositionEntity(cubes[i], p.x, p.y, p.z, 0);
        RotateEntity(cubes[i], p.pitch, p.yaw, p.roll, 0);
    }
    // Read once before the frames start, so a static scene skips the loop over the cubes
    // altogether.
    const bool turning = setup.kind == bench::SceneKind::Many;
    bench::FrameRun run = bench::RunFrames(
        setup, options,
        [&] {
            // The result is dropped, so a held key changes nothing here; the query is simply part
            // of each frame's work.
            KeyIsHeld(27);
            if (turning)
                for (TEntity* c : cubes) TurnEntity(c, bench::kTurnPitch, bench::kTurnYaw, 0, 0);
            RenderWorld();
        },
        Present);
    bench::PrintResult("norrix", setup, run);
}

// Builds the scene only when the importer is compiled in; otherwise it prints a skipped line, so
// the scene still appears in the output.
void RunDemo(const SceneSetup& setup, const bench::Options& options) {
#if NORRIX_BENCH_IMPORTER
    bench::MediaDir media;
    media.Get(bench::kDemoArchive);
    for (const bench::DemoModel& m : bench::kDemoModels) {
        if (m.texture) media.Get(m.texture);
        // Only .md2 models are fetched as files of their own; other models are left to be found in
        // the archive mounted below.
        if (std::string(m.file).find(".md2") != std::string::npos) media.Get(m.file);
    }
    // Archive, models and skins are opened by bare name from here on, so the working directory
    // must change before the first load.
    if (chdir(media.path().c_str()) != 0) throw std::runtime_error("cannot enter " + media.path());
    InitImporterModule();
    Graphics3D(setup.width, setup.height, 16, 2, 60);
    IrrlichtMeshLoader::AddZipFileArchive(bench::kDemoArchive);
    for (const bench::DemoModel& d : bench::kDemoModels) {
        IrrlichtMeshFrameList* list = IrrlichtMeshLoader::LoadMesh(d.file, 0);
        if (!list) throw std::runtime_error(std::string("the importer cannot load '") + d.file + "'");
        IrrlichtMesh* mesh = list->CreateMesh();
        PositionEntity(mesh, d.x, d.y, d.z, 0);
        if (d.texture) EntityTexture(mesh, LoadTexture(d.texture, 1), 0, 0);
        // A model listed at 30 keeps the rate its mesh was created with.
        if (d.fps != 30) mesh->SetFramesPerSec(d.fps);
    }
    TCamera* camera = CreateCamera(nullptr);
    CreateLight(1, nullptr);
    PositionEntity(camera, bench::kDemoCameraX, bench::kDemoCameraY, bench::kDemoCameraZ, 0);
    bench::FrameRun run = bench::RunFrames(
        setup, options,
        [&] {
            KeyIsHeld(27);
            // Keeps the camera unrotated, the same view that SetCamera gives the raw OpenGL scene.
            RotateEntity(camera, 0, 0, 0, 0);
            RenderWorld();
            // Runs after the draw, so an animation step shows in the next frame; the raw OpenGL
            // demo steps before drawing.
            IrrlichtMeshLoader::UpdateWorld();
        },
        Present);
    bench::PrintResult("norrix", setup, run);
#else
    (void)options;
    std::printf("norrix %s skipped the importer is not built\n", setup.name.c_str());
#endif
}

}  // namespace

int main(int argc, char** argv) {
    return bench::RunScenes("norrix_scene", argc, argv,
                            [](const SceneSetup& setup, const bench::Options& options) {
                                // Every kind other than Demo goes to RunMany, which tells turning
                                // from still cubes itself.
                                if (setup.kind != bench::SceneKind::Demo)
                                    RunMany(setup, options);
                                else
                                    RunDemo(setup, options);
                            });
}
