// One model loaded through this importer, the way a program using it loads
// one: IrrlichtMeshLoader::LoadMesh (Irrlicht's reading, the conversion of
// frame 0 and the textures loaded and uploaded by the engine), uncached as
// the demonstration loads its models, in the engine's OpenGL window.
#include <stdexcept>
#include <string>

#include "app/importer_module.h"
#include "app/irrlicht_mesh_frame_list.h"
#include "app/irrlicht_mesh_loader.h"
#include "bench/import/import_runs.h"
#include "engine/norrix.h"
#include "platform/gl.h"

int main(int argc, char** argv) {
    const bench::ImportOptions options = bench::ParseImportOptions(argc, argv);
    return bench::RunProgram("import_norrix", [&] {
        bench::MediaDir media;
        const bench::ImportFiles files = bench::UnpackImportMedia(*options.model, media);
        InitImporterModule();
        Graphics3D(640, 480, 0, 2, 60);
        // The loader's device is made before the clock starts, as Irrlicht's
        // own is on the other side.
        if (IrrlichtMeshLoader::InitLoader() != 1) throw std::runtime_error("the importer has no Irrlicht device");
        if (!files.archive.empty()) IrrlichtMeshLoader::AddZipFileArchive(files.archive);

        Ref<IrrlichtMeshFrameList> list;
        bench::TimeImport(
            "norrix", options,
            [&] {
                list = IrrlichtMeshLoader::LoadMesh(files.file, 0);
                if (!list) throw std::runtime_error("the importer cannot load '" + files.file + "'");
                glFinish();  // the textures' uploads are done
            },
            [&] {
                // An uncached list leaves the mesh in Irrlicht's cache, where
                // the next load would find it unread.
                if (list->mesh) IrrlichtMeshLoader::loaderSceneManager->getMeshCache()->removeMesh(list->mesh);
                list = nullptr;
            });
    });
}
