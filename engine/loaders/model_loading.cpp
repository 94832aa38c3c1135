// Loading model files into meshes: the B3D reader's hierarchy as it is
// (LoadAnimMesh) or collapsed into one mesh (LoadMesh).

#include "engine/loaders/b3d_model.h"
#include "engine/mesh/mesh.h"
#include "platform/file.h"

namespace {

// There is no 3DS reader: a ".3ds" name stands for the B3D file beside it.
// Only the extension changes, so folders whose names hold ".3ds" stay.
std::string ModelFileName(const std::string& file) {
    const std::string ext = ".3ds";
    if (file.size() >= ext.size() && file.compare(file.size() - ext.size(), ext.size(), ext) == 0)
        return file.substr(0, file.size() - ext.size()) + ".b3d";
    return file;
}

}  // namespace

TMesh* TMesh::LoadAnimMesh(const std::string& file, TEntity* parent) {
    const std::string name = ModelFileName(file);
    if (PathKind(name) == 0) return CreateCube(parent);
    return TModel::LoadAnimB3D(name, parent);
}

TMesh* TMesh::LoadMesh(const std::string& file, TEntity* parent) {
    const std::string name = ModelFileName(file);
    Ref<TEntity> root = PathKind(name) == 0 ? CreateCube(nullptr) : TModel::LoadB3DRoot(name, nullptr);
    Ref<TMesh> mesh = new TMesh;
    if (auto* m = dynamic_cast<TMesh*>(root.get())) m->CollapseAnimMesh(mesh);
    else if (root) CollapseChildren(root, mesh);  // a skeleton at the top: its meshes
    if (root) root->FreeEntity();
    mesh->class_name = "Mesh";
    mesh->AttachEntity(parent);
    return mesh;
}
