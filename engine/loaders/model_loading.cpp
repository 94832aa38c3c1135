// Loading model files into meshes: the B3D reader's hierarchy as it is
// (LoadAnimMesh) or collapsed into one mesh (LoadMesh).

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/loaders/b3d_model.h"
#include "engine/mesh/mesh.h"
#include "platform/error.h"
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

namespace {

[[noreturn]] void OutOfMemory(const char* operation, const std::string& file) {
    ThrowRuntimeException(std::string(operation) + ": cannot read '" + file + "': out of memory");
}

}  // namespace

TMesh* TMesh::LoadAnimMesh(const std::string& file, TEntity* parent) {
    try {
        const std::string name = ModelFileName(file);
        if (PathKind(name) == 0) return CreateCube(parent);
        return TModel::LoadAnimB3D(name, parent);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    OutOfMemory("LoadAnimMesh", file);
}

TMesh* TMesh::LoadMesh(const std::string& file, TEntity* parent) {
    std::vector<Ref<TEntity>> tops;
    try {
        const std::string name = ModelFileName(file);
        if (PathKind(name) == 0) tops.push_back(CreateCube(nullptr));
        else tops = TModel::LoadB3DTopLevel(name, nullptr);
        // Every top-level node's geometry, the first node's first; a skeleton
        // at the top gives the meshes below it.
        Ref<TMesh> mesh = new TMesh;
        for (const Ref<TEntity>& top : tops) {
            if (auto* m = dynamic_cast<TMesh*>(top.get())) m->CollapseAnimMesh(mesh);
            else CollapseChildren(top, mesh);
        }
        for (const Ref<TEntity>& top : tops) top->FreeEntity();
        if (mesh->CountSurfaces() == 0) LogToDebugger("LoadMesh: '" + name + "' holds no mesh");
        mesh->class_name = "Mesh";
        mesh->AttachEntity(parent);
        return mesh;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    for (const Ref<TEntity>& top : tops) top->FreeEntity();
    OutOfMemory("LoadMesh", file);
}
