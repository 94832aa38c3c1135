// Model loading commands; each forwards to the TMesh class function of the
// same name.
#pragma once

#include <string>

#include "engine/mesh/mesh.h"

// The file's hierarchy (B3D; ".3ds" names read the ".b3d" file beside them),
// or a placeholder cube under parent when nothing is at the path.
TMesh* LoadAnimMesh(const std::string& file, TEntity* parent = nullptr);
// One mesh holding all of the file's geometry.
TMesh* LoadMesh(const std::string& file, TEntity* parent = nullptr);
