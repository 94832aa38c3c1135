// Small Irrlicht meshes built in memory, for the importer's tests.
#pragma once

#include <initializer_list>
#include <vector>

#include "app/irrlicht_headers.h"

namespace fixtures {

struct Vertex {
    float x, y, z;
    float nx = 0, ny = 0, nz = 1;
    irr::video::SColor colour = irr::video::SColor(255, 255, 255, 255);
    float u = 0, v = 0, u2 = 0, v2 = 0;
};

// A buffer of plain vertices with 16-bit indices. Owned by the caller
// (Irrlicht count 1).
inline irr::scene::SMeshBuffer* PlainBuffer(const std::vector<Vertex>& vertices,
                                            const std::vector<irr::u16>& indices) {
    auto* b = new irr::scene::SMeshBuffer;
    for (const Vertex& v : vertices)
        b->Vertices.push_back(irr::video::S3DVertex(v.x, v.y, v.z, v.nx, v.ny, v.nz, v.colour, v.u, v.v));
    for (irr::u16 i : indices) b->Indices.push_back(i);
    return b;
}

// A buffer of vertices with two texture-coordinate pairs.
inline irr::scene::SMeshBufferLightMap* TwoCoordsBuffer(const std::vector<Vertex>& vertices,
                                                        const std::vector<irr::u16>& indices) {
    auto* b = new irr::scene::SMeshBufferLightMap;
    for (const Vertex& v : vertices)
        b->Vertices.push_back(irr::video::S3DVertex2TCoords(v.x, v.y, v.z, v.nx, v.ny, v.nz, v.colour,
                                                            v.u, v.v, v.u2, v.v2));
    for (irr::u16 i : indices) b->Indices.push_back(i);
    return b;
}

// A buffer of vertices with tangents (which the importer does not keep).
inline irr::scene::SMeshBufferTangents* TangentBuffer(const std::vector<Vertex>& vertices,
                                                      const std::vector<irr::u16>& indices) {
    auto* b = new irr::scene::SMeshBufferTangents;
    for (const Vertex& v : vertices)
        b->Vertices.push_back(irr::video::S3DVertexTangents(v.x, v.y, v.z, v.nx, v.ny, v.nz, v.colour,
                                                            v.u, v.v, 1, 0, 0, 0, 1, 0));
    for (irr::u16 i : indices) b->Indices.push_back(i);
    return b;
}

// A buffer of plain vertices with 32-bit indices.
inline irr::scene::CDynamicMeshBuffer* Wide32Buffer(const std::vector<Vertex>& vertices,
                                                    const std::vector<irr::u32>& indices) {
    auto* b = new irr::scene::CDynamicMeshBuffer(irr::video::EVT_STANDARD, irr::video::EIT_32BIT);
    for (const Vertex& v : vertices)
        b->getVertexBuffer().push_back(
            irr::video::S3DVertex(v.x, v.y, v.z, v.nx, v.ny, v.nz, v.colour, v.u, v.v));
    for (irr::u32 i : indices) b->getIndexBuffer().push_back(i);
    return b;
}

// A mesh holding the buffers; takes the caller's reference on each.
inline irr::scene::SMesh* MeshOf(std::initializer_list<irr::scene::IMeshBuffer*> buffers) {
    auto* m = new irr::scene::SMesh;
    for (irr::scene::IMeshBuffer* b : buffers) {
        m->addMeshBuffer(b);
        b->drop();
    }
    m->recalculateBoundingBox();
    return m;
}

// An animated mesh with one frame per mesh; takes the caller's reference on
// each. Owned by the caller (count 1).
inline irr::scene::SAnimatedMesh* Animated(std::initializer_list<irr::scene::IMesh*> frames) {
    auto* a = new irr::scene::SAnimatedMesh;
    for (irr::scene::IMesh* m : frames) {
        a->addMesh(m);
        m->drop();
    }
    a->recalculateBoundingBox();
    return a;
}

// One triangle whose x coordinates are offset by `x` (frames tell apart).
inline irr::scene::SMesh* TriangleMesh(float x) {
    return MeshOf({PlainBuffer({{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}}, {0, 1, 2})});
}

}  // namespace fixtures
