// One model loaded by Irrlicht itself, the way an Irrlicht user loads one:
// ISceneManager::getMesh with the OpenGL driver, whose textures are decoded
// and uploaded as the mesh is read.
#include <GL/gl.h>
#include <irrlicht.h>

#include <stdexcept>
#include <string>

#include "bench/import/import_runs.h"

int main(int argc, char** argv) {
    const bench::ImportOptions options = bench::ParseImportOptions(argc, argv);
    return bench::RunImportProgram("import_irrlicht", [&] {
        using namespace irr;
        bench::MediaDir media;
        const bench::ImportFiles files = bench::UnpackImportMedia(*options.model, media);
        SIrrlichtCreationParameters params;
        params.DriverType = video::EDT_OPENGL;
        params.WindowSize = core::dimension2du(640, 480);
        params.Bits = 24;
        params.ZBufferBits = 24;
        params.Vsync = false;
        params.Doublebuffer = true;
        params.LoggingLevel = ELL_ERROR;
        IrrlichtDevice* device = createDeviceEx(params);
        if (!device) throw std::runtime_error("cannot open Irrlicht's OpenGL device");
        if (!files.archive.empty())
            device->getFileSystem()->addFileArchive(files.archive.c_str(), true, true, io::EFAT_ZIP);
        scene::ISceneManager* scene = device->getSceneManager();

        scene::IAnimatedMesh* mesh = nullptr;
        bench::TimeImport(
            "irrlicht", options,
            [&] {
                mesh = scene->getMesh(files.file.c_str());
                if (!mesh) throw std::runtime_error("Irrlicht cannot load '" + files.file + "'");
                glFinish();  // the textures' uploads are done
            },
            [&] { scene->getMeshCache()->removeMesh(mesh); });
        device->drop();
    });
}
