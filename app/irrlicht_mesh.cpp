#include "app/irrlicht_mesh.h"

#include <cmath>
#include <cstdint>

#include "app/irrlicht_mesh_frame_list.h"
#include "app/irrlicht_mesh_loader.h"
#include "platform/clock.h"

int IrrlichtMesh::Now() { return clock ? clock() : MillisecondTimer(); }

IrrlichtMesh::IrrlichtMesh() : currentFrameTime(Now()) {}

IrrlichtMesh::~IrrlichtMesh() = default;

IrrlichtMesh* IrrlichtMesh::Create(IrrlichtMeshFrameList* list) {
    auto* mesh = new IrrlichtMesh;
    Ref<IrrlichtMesh> keep(mesh);
    // No class text: only the engine's own create functions give one.
    mesh->SetFrameList(list);
    mesh->AttachEntity(nullptr);
    // The entity keeps its link in the engine's entity list; joining the
    // importer's list must not replace it.
    Ref<EntityLink> entity_link = mesh->link;
    if (IrrlichtMeshLoader::irrlichtMeshes) mesh->EntityListAdd(IrrlichtMeshLoader::irrlichtMeshes);
    mesh->link = entity_link;
    return mesh;
}

int IrrlichtMesh::SetFramesPerSec(int fps) {
    framesPerMilliSec = static_cast<float>(fps / 1000.0);
    return 0;
}

int IrrlichtMesh::GetFramesPerSec() { return static_cast<int>(std::lround(framesPerMilliSec * 1000.0)); }

int IrrlichtMesh::SetFrame(int frame) {
    if (!frames) return 0;
    if (frame < 0) frame = frames->frameCnt - 1;
    if (frame >= frames->frameCnt) frame = 0;
    currentFrame = frame;
    if (currentFrame != lastFrame || !surf_list) {
        frames->ApplyFrame(this, currentFrame);
        lastFrame = currentFrame;
    }
    currentFrameTime = Now();
    return 0;
}

int IrrlichtMesh::GetFrame() { return currentFrame; }

int IrrlichtMesh::SetFrameList(IrrlichtMeshFrameList* list) {
    Ref<IrrlichtMesh> keep(this);  // leaving the old users may drop the last reference
    if (frames) IrrlichtMeshLoader::UsersOf(frames).meshes.Remove(this);
    frames = list;
    if (!list) return 0;
    IrrlichtMeshLoader::UsersOf(list).meshes.AddLast(this);
    list->ApplyFrame(this, 0);
    return 0;
}

int IrrlichtMesh::AnimateMesh() {
    // The difference wraps like the timer does, so a wrap-around costs nothing.
    const int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(Now()) - static_cast<uint32_t>(currentFrameTime));
    const float due = static_cast<float>(elapsed) * framesPerMilliSec;  // in float, as the rate is kept
    if (!(due >= 1.0f) || !frames) return 0;
    // Any step that reaches the end restarts at frame 0, so a longer one
    // changes nothing: it is capped to stay within int.
    const int n = due >= static_cast<float>(frames->frameCnt) ? frames->frameCnt : static_cast<int>(due);
    SetFrame(GetFrame() + n);
    return 0;
}

int IrrlichtMesh::FreeEntity() {
    Ref<IrrlichtMesh> keep(this);
    TMesh::FreeEntity();
    if (IrrlichtMeshLoader::irrlichtMeshes) IrrlichtMeshLoader::irrlichtMeshes->Remove(this);
    if (frames && IrrlichtMeshLoader::frameListUsers) {
        auto users = IrrlichtMeshLoader::frameListUsers->find(frames.get());
        if (users != IrrlichtMeshLoader::frameListUsers->end()) users->second.meshes.Remove(this);
    }
    return 0;
}
