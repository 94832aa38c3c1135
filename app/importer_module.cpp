/*
 * Starts the engine, then makes the list that imported meshes join to be animated.
 */
#include "app/importer_module.h"

#include "app/irrlicht_mesh_loader.h"
#include "engine/module.h"

int InitImporterModule() {
    static bool started = false;
    if (started) return 0;
    started = true;
    InitEngineModule();
    IrrlichtMeshLoader::irrlichtMeshes = new TEntity::EntityList;
    return 0;
}
