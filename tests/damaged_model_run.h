// One damaged copy of a sample model taken through the importer the way a
// program uses a model: LoadMesh, CreateMesh, a few world updates and frames
// drawn by a camera, FreeEntity. Needs the OpenGL context and a camera.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "app/irrlicht_mesh.h"
#include "app/irrlicht_mesh_frame_list.h"
#include "app/irrlicht_mesh_loader.h"
#include "engine/commands/animation_commands.h"
#include "engine/commands/entity_commands.h"
#include "engine/commands/render_commands.h"
#include "tests/damaged_copies.h"

namespace damage {

// Writes copy `seed` of `original` as `file` and uses it; true when the
// importer loaded it, false when it refused it.
inline bool UseDamagedCopy(const std::string& original, const std::string& file, uint32_t seed) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << DamagedCopy(original, seed);
    Ref<IrrlichtMeshFrameList> list = IrrlichtMeshLoader::LoadMesh(file, 0);
    if (!list) return false;
    IrrlichtMesh* mesh = list->CreateMesh();
    PositionEntity(mesh, 0, 0, 50, 0);
    for (int frame = 0; frame < 4; ++frame) {
        UpdateWorld();
        mesh->SetFrame(mesh->GetFrame() + 7);
        IrrlichtMeshLoader::UpdateWorld();
        RenderWorld();
    }
    FreeEntity(mesh);
    IrrlichtMeshLoader::RemoveMesh(file);
    return true;
}

}  // namespace damage
