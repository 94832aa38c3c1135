// IrrlichtMeshFrameList: one animated mesh loaded through Irrlicht, turned
// into engine surfaces frame by frame; IrrlichtMeshTriangleInfo: the triangles
// and brush of one mesh buffer, converted once and put on every frame's
// surface for that buffer.
//
// A converted frame is a TList of TSurface, one surface per mesh buffer in
// buffer order, written straight into the surface's stored form (z negated,
// corners reversed, colours 0 to 1), so an imported vertex's user
// coordinates equal Irrlicht's.
//
// Cached lists (anim_cache 1, and every one-frame mesh) convert all frames at
// load and let Irrlicht's mesh cache forget the mesh. Uncached lists keep one
// surface list, anim_frames[0], rebuilt from Irrlicht whenever a mesh shows
// another frame; every IrrlichtMesh of the list shares it.
//
// The list holds a reference on its Irrlicht mesh (grab when made, drop when
// destroyed), so removing the mesh from Irrlicht's cache never leaves it
// dangling.
#pragma once

#include "app/irrlicht_headers.h"

#include <cstdint>
#include <string>
#include <vector>

#include "engine/material/brush.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/surface.h"
#include "platform/list.h"
#include "platform/object.h"

class IrrlichtMesh;

class IrrlichtMeshTriangleInfo : public RefCounted {
public:
    int no_tris = 0;
    std::vector<uint16_t> tris;  // stored (reversed) order, three per triangle
    int tri_array_size = 1;
    Ref<TBrush> brush;
    int max_index = -1;  // highest vertex the triangles address

    // Gives the surface this buffer's triangles (its own copy) and the shared
    // brush; a surface without the vertices they address gets no triangles.
    virtual int CopyToSurface(TSurface* surface);
    // Takes the surface's triangles and a copy of its brush.
    virtual int CopyFromSurface(TSurface* surface);
};

class IrrlichtMeshFrameList : public RefCounted {
public:
    irr::scene::IAnimatedMesh* mesh = nullptr;  // grabbed while the list lives
    int frameCnt = 0;
    int anim_cache = 0;
    // One list per frame when cached, else the single shared list at index 0.
    std::vector<Ref<TSurfaceList>> anim_frames;
    // One entry per mesh buffer, made at the buffer's first conversion.
    std::vector<Ref<IrrlichtMeshTriangleInfo>> anim_tri_cache;

    ~IrrlichtMeshFrameList() override;

    // A new frame list for an Irrlicht mesh, or null for a null mesh or one
    // without frames.
    static IrrlichtMeshFrameList* Create(irr::scene::IAnimatedMesh* mesh, int cache);

    // A new IrrlichtMesh showing frame 0 of this list.
    virtual IrrlichtMesh* CreateMesh();
    // Puts frame `frame` (0 to frameCnt-1) on the mesh's surface list.
    virtual int ApplyFrame(IrrlichtMesh* mesh, int frame);
    // Converts one frame into `list`, replacing what it held.
    virtual int BuildSurfaces(TList<TSurface>* list, int frame);
    // A new surface with the buffer's vertices and, unless skipped, its
    // triangles. A buffer whose indices do not fit 16 bits or name vertices
    // it lacks gives an empty surface.
    virtual TSurface* CreateSurfaceFromMeshBuffer(irr::scene::IMeshBuffer* buffer, int skipTriangles);
    // A new brush with the material's effects and its texture layers loaded
    // through the engine (layer 1 of a lightmap material on coordinate set 1).
    // A cached list then clears the material's layers; an uncached one,
    // whose mesh Irrlicht still holds for later loads, keeps them.
    virtual TBrush* CreateBrushFromMaterial(irr::video::SMaterial& material, int vertexType);
    // Puts the texture's image into the importer's temporary folder and
    // returns its path, or "" when the texture has no image to give. A file
    // behind the texture (an archive entry) is copied byte for byte, keeping
    // its format and extension, to a path that is the same for every copy of
    // that entry, so the engine shares the texture loaded from it; only a
    // texture with no file is written from its pixels, as a PNG.
    virtual std::string CreateFileFromTexture(irr::video::ITexture* texture);

    // Lists made uncached and not yet destroyed: they still ask Irrlicht for
    // frames, so the loader keeps its device while any is alive.
    static inline int live_uncached_lists = 0;
};
