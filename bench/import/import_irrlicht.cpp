// One model loaded by Irrlicht itself, the way an Irrlicht user loads one:
// ISceneManager::getMesh with the OpenGL driver, whose textures are decoded
// and uploaded as the mesh is read.
#include <GL/gl.h>

#include <stdexcept>
#include <string>

#include "bench/import/import_runs.h"
#include "bench/irrlicht_device.h"

int main(int argc, char** argv) {
    const bench::ImportOptions options = bench::ParseImportOptions(argc, argv);
    return bench::RunProgram("import_irrlicht", [&] {
        using namespace irr;
        bench::MediaDir media;
        const bench::ImportFiles files = bench::UnpackImportMedia(*options.model, media);
        IrrlichtDevice* device = bench::OpenIrrlichtGLDevice(640, 480);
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
