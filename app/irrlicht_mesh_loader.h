// IrrlichtMeshLoader: the importer's entry points, over an Irrlicht device of
// its own with the null video driver (Irrlicht only loads; nothing is ever
// drawn through it).
//
// The device is made by the first AddZipFileArchive or LoadMesh and lives
// until RemoveMesh has forgotten every loaded path and no uncached frame list
// still needs it for its frames; a later load then starts a new device.
// Irrlicht's own log shows errors only.
#pragma once

#include "app/irrlicht_headers.h"

#include <map>
#include <string>

#include "engine/scene/entity.h"
#include "platform/list.h"
#include "platform/object.h"

class IrrlichtMesh;
class IrrlichtMeshFrameList;

// The meshes that play one frame list. The entry does not keep the list
// alive (its meshes and loadedMeshes do); it goes with the list.
struct IrrlichtMeshFrameListUsers {
    TList<IrrlichtMesh> meshes;
};

class IrrlichtMeshLoader {
public:
    IrrlichtMeshLoader() = delete;

    using LoadedMeshMap = std::map<std::string, Ref<IrrlichtMeshFrameList>>;
    using FrameListUserMap = std::map<const IrrlichtMeshFrameList*, IrrlichtMeshFrameListUsers>;

    // Path to the frame list last loaded from it; made by the first LoadMesh.
    static inline LoadedMeshMap* loadedMeshes = nullptr;
    // Every living frame list that was loaded or played, with the meshes
    // playing it; made by the first LoadMesh.
    static inline FrameListUserMap* frameListUsers = nullptr;
    static inline irr::IrrlichtDevice* loaderDevice = nullptr;
    static inline irr::scene::ISceneManager* loaderSceneManager = nullptr;
    // Every IrrlichtMesh made, advanced by UpdateWorld. Made by InitImporterModule.
    static inline TEntity::EntityList* irrlichtMeshes = nullptr;

    // A new frame list converted from the file (found in a mounted archive or
    // on disk), or null when it cannot be loaded. Every call converts again.
    // Irrlicht reads a file only after IrrlichtReadGuard let it; a refused
    // file, one without frames, or memory running out anywhere in the load
    // gives null and one line in the debug log, and leaves nothing in the
    // engine's lists or Irrlicht's mesh cache:
    //   IrrlichtMeshLoader: cannot load 'x.b3d': the reader crashed (signal 11)
    //   IrrlichtMeshLoader: cannot load 'x.b3d': the reader ran out of memory
    static IrrlichtMeshFrameList* LoadMesh(const std::string& path, int cache);
    // Why the last LoadMesh gave null, as its log line says; "" after one
    // that loaded.
    static const std::string& LastRefusal() { return last_refusal; }
    // Mounts a zip archive: its files are then found by their bare names, in
    // any letter case. An archive that cannot be opened is not reported.
    static int AddZipFileArchive(const std::string& path);
    // 1 when the importer's device exists (making it when needed), else 0.
    static int InitLoader();
    // Forgets a loaded path; with none left, shuts the device down as soon as
    // no uncached frame list needs it.
    static int RemoveMesh(const std::string& path);
    // Advances every imported mesh by the time elapsed.
    static int UpdateWorld();

    // The users entry of a frame list, made when missing.
    static IrrlichtMeshFrameListUsers& UsersOf(IrrlichtMeshFrameList* list);
    // Called when a frame list goes: its users entry goes with it.
    static void FrameListGone(const IrrlichtMeshFrameList* list);
    // Called when an uncached frame list goes: a shut-down RemoveMesh put off
    // for its sake happens now.
    static void UncachedListGone();

private:
    // LoadMesh but for memory running out; `read` is set to the mesh once
    // Irrlicht has read one.
    static IrrlichtMeshFrameList* Load(const std::string& path, int cache, irr::scene::IAnimatedMesh*& read);
    static void ShutDownDevice();
    // A file the importer does not load: null and one line in the debug log.
    static IrrlichtMeshFrameList* Refuse(const std::string& path, const std::string& reason);
    static inline std::string last_refusal;
    static inline bool shut_down_pending = false;
};
