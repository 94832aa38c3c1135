/*
 * Passes file name and parent on unchanged; an exception from the loader reaches the caller.
 */
#include "engine/commands/model_commands.h"

TMesh* LoadAnimMesh(const std::string& file, TEntity* parent) {
    return TMesh::LoadAnimMesh(file, parent);
}

TMesh* LoadMesh(const std::string& file, TEntity* parent) { return TMesh::LoadMesh(file, parent); }
