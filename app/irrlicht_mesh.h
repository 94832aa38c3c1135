// IrrlichtMesh: the engine mesh that shows an imported model.
//
// Its surface list is the current frame of an IrrlichtMeshFrameList, and
// AnimateMesh (called for every imported mesh by IrrlichtMeshLoader::
// UpdateWorld) advances the frame by the real time elapsed at the mesh's own
// rate. Everything else (transforms, brush, drawing, culling) is TMesh's.
//
// Each frame change restarts the mesh's clock, so the part of a frame that
// had elapsed beyond the whole frames taken is dropped. Bounds are computed at
// the first draw from the frame shown then; frame changes do not renew them.
#pragma once

#include "engine/mesh/mesh.h"
#include "platform/object.h"

class IrrlichtMeshFrameList;

class IrrlichtMesh : public TMesh {
public:
    IrrlichtMesh();
    ~IrrlichtMesh() override;

    int currentFrame = 0;
    int currentFrameTime = 0;  // clock time of the last frame change
    int lastFrame = 0;         // frame last put on the surface list
    Ref<IrrlichtMeshFrameList> frames;
    float framesPerMilliSec = 0.03f;

    // A new mesh showing frame 0 of `list`, in the engine's entity list and
    // the importer's list of meshes to advance.
    static IrrlichtMesh* Create(IrrlichtMeshFrameList* list);

    virtual int SetFramesPerSec(int fps);
    virtual int GetFramesPerSec();
    // Below 0 shows the last frame; at or past the end restarts at 0.
    virtual int SetFrame(int frame);
    virtual int GetFrame();
    // Plays another frame list, from its frame 0 (currentFrame is kept).
    virtual int SetFrameList(IrrlichtMeshFrameList* list);
    virtual int AnimateMesh();

    // Also stops the mesh from being advanced and from playing its list.
    int FreeEntity() override;

    // The clock every imported mesh reads, in milliseconds; tests replace it.
    static inline int (*clock)() = nullptr;
    static int Now();
};
