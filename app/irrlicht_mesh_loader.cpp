#include "app/irrlicht_mesh_loader.h"

#include "app/irrlicht_mesh.h"
#include "app/irrlicht_mesh_frame_list.h"
#include "app/irrlicht_read_guard.h"
#include "app/placeholder_image_loader.h"
#include "engine/material/texture.h"
#include "platform/error.h"

#include <new>

IrrlichtMeshFrameList* IrrlichtMeshLoader::Refuse(const std::string& path, const std::string& reason) {
    last_refusal = reason;
    LogToDebugger("IrrlichtMeshLoader: cannot load '" + path + "': " + reason);
    return nullptr;
}

int IrrlichtMeshLoader::InitLoader() {
    if (!loaderDevice) {
        irr::SIrrlichtCreationParameters params;
        params.DriverType = irr::video::EDT_NULL;
        params.WindowSize = irr::core::dimension2d<irr::u32>(0, 0);
        params.Bits = 16;
        params.Fullscreen = false;
        params.Stencilbuffer = false;
        params.Vsync = false;
        params.EventReceiver = nullptr;
        params.LoggingLevel = irr::ELL_ERROR;  // no banner, no informational lines
        loaderDevice = irr::createDeviceEx(params);
        if (loaderDevice) AddPlaceholderImageLoader(loaderDevice->getVideoDriver());
        shut_down_pending = false;
    }
    return loaderDevice ? 1 : 0;
}

int IrrlichtMeshLoader::AddZipFileArchive(const std::string& path) {
    if (InitLoader() != 1) return 0;
    loaderDevice->getFileSystem()->addFileArchive(path.c_str(), true, true, irr::io::EFAT_ZIP);
    return 0;
}

namespace {

// Frees the textures listed after `last` (every texture when null): those a
// conversion that failed had loaded, which nothing else can hold yet.
void FreeTexturesAfter(TTexture* last) {
    while (TTexture::tex_list->Last() && TTexture::tex_list->Last() != last) TTexture::tex_list->Last()->FreeTexture();
}

}  // namespace

IrrlichtMeshFrameList* IrrlichtMeshLoader::LoadMesh(const std::string& path, int cache) {
    last_refusal.clear();
    TTexture* last_texture = TTexture::tex_list->Last();
    irr::scene::IAnimatedMesh* read = nullptr;
    try {
        return Load(path, cache, read);
    } catch (const std::bad_alloc&) {
        // What the conversion made is gone with its list; the textures it
        // loaded and the mesh Irrlicht read go too, as if the read had
        // failed in Irrlicht.
        FreeTexturesAfter(last_texture);
        if (read && loaderSceneManager) loaderSceneManager->getMeshCache()->removeMesh(read);
        return Refuse(path, "the reader ran out of memory");
    }
}

IrrlichtMeshFrameList* IrrlichtMeshLoader::Load(const std::string& path, int cache,
                                                irr::scene::IAnimatedMesh*& read) {
    if (!loadedMeshes) loadedMeshes = new LoadedMeshMap;
    if (!frameListUsers) frameListUsers = new FrameListUserMap;
    if (InitLoader() != 1) return Refuse(path, "Irrlicht's device cannot be made");
    loaderSceneManager = loaderDevice->getSceneManager();
    if (!loaderSceneManager) return Refuse(path, "Irrlicht's device has no scene manager");
    irr::scene::IMeshCache* meshCache = loaderSceneManager->getMeshCache();
    irr::scene::IAnimatedMesh* mesh = nullptr;
    if (meshCache->getMeshByName(path.c_str())) {
        // A mesh Irrlicht already holds under this name is handed out without a read.
        mesh = loaderSceneManager->getMesh(path.c_str());
        if (mesh->getFrameCount() == 0) {
            meshCache->removeMesh(mesh);
            return Refuse(path, "it has no frames");
        }
    } else {
        std::string refusal;
        mesh = read = IrrlichtReadGuard::Read(loaderDevice, path, refusal);
        if (!mesh) return Refuse(path, refusal);
    }
    IrrlichtMeshFrameList* list = IrrlichtMeshFrameList::Create(mesh, cache);
    if (!list) return Refuse(path, "it has no frames");
    // Held here while it is entered, so that running out of memory on the
    // way frees it, and its users entry with it.
    Ref<IrrlichtMeshFrameList> held(list);
    UsersOf(list).meshes.Clear();
    (*loadedMeshes)[path] = held;
    return list;
}

IrrlichtMeshFrameListUsers& IrrlichtMeshLoader::UsersOf(IrrlichtMeshFrameList* list) {
    if (!frameListUsers) frameListUsers = new FrameListUserMap;
    return (*frameListUsers)[list];
}

void IrrlichtMeshLoader::FrameListGone(const IrrlichtMeshFrameList* list) {
    if (frameListUsers) frameListUsers->erase(list);
}

int IrrlichtMeshLoader::RemoveMesh(const std::string& path) {
    if (!loadedMeshes) return 0;
    loadedMeshes->erase(path);
    if (!loadedMeshes->empty()) return 0;
    delete loadedMeshes;
    loadedMeshes = nullptr;
    // An uncached frame list converts each frame it shows from Irrlicht's
    // mesh; closing the device under it would leave that mesh without the
    // file system and driver it was loaded with.
    if (IrrlichtMeshFrameList::live_uncached_lists > 0) {
        shut_down_pending = true;
        return 0;
    }
    ShutDownDevice();
    return 0;
}

void IrrlichtMeshLoader::UncachedListGone() {
    if (shut_down_pending && IrrlichtMeshFrameList::live_uncached_lists == 0 && !loadedMeshes)
        ShutDownDevice();
}

void IrrlichtMeshLoader::ShutDownDevice() {
    shut_down_pending = false;
    if (loaderDevice) {
        loaderDevice->closeDevice();
        loaderDevice->drop();
    }
    loaderDevice = nullptr;
    loaderSceneManager = nullptr;
}

int IrrlichtMeshLoader::UpdateWorld() {
    if (!irrlichtMeshes) return 0;
    for (TEntity* entity : *irrlichtMeshes)
        if (auto* mesh = dynamic_cast<IrrlichtMesh*>(entity)) mesh->AnimateMesh();
    return 0;
}
