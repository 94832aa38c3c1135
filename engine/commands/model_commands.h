// Model loading commands; each forwards to the TMesh class function of the
// same name. Both read B3D files only: any other file raises "Invalid b3d
// file". MD2 files are read by TMesh::LoadMD2(file) and played with
// TEntity::AnimateMD2; other formats come in through the Irrlicht importer
// (IrrlichtMeshLoader::LoadMesh(file, 0)->CreateMesh(), in Norrix::importer).
#pragma once

#include <string>

#include "engine/mesh/mesh.h"

TMesh* LoadAnimMesh(const std::string& file, TEntity* parent = nullptr);
TMesh* LoadMesh(const std::string& file, TEntity* parent = nullptr);
