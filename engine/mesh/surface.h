// TSurface: one brush, a growable vertex list and a list of 16-bit indexed
// triangles, with an optional copy of those arrays in vertex-buffer objects.
//
// Stored form, shared by everything that touches the arrays directly (the
// importer, the collision tree, smooth normals, bone deformation):
//   position (x, y, z)         -> (x, y, -z)            in vert_coords
//   normal (nx, ny, nz)        -> (nx, ny, -nz)         in vert_norm
//   triangle corners (a, b, c) -> (c, b, a)             in tris
//   colour r, g, b 0..255, a   -> r/255, g/255, b/255, a in vert_col
// Every operation here converts on the way in and out, so a user of the
// operations never sees a stored value.
//
// Capacity: vert_array_size and tri_array_size count vertices and triangles.
// The one invariant every writer of the arrays keeps is that each array holds
// at least as many entries as the count needs (no_verts x components,
// no_tris x 3); arrays of animated copies may be shorter (positions only),
// and every reader here checks the real lengths.
//
// Buffers: reset_vbo names what changed since the last upload (1 positions,
// 2 texture coordinates, 4 normals, 8 colours, 16 triangles, -1 everything).
// UpdateVBO uploads only that, plus any buffer whose entry count no longer
// matches its array, and returns at once when everything is current, so the
// draw calls it for every buffer-drawn surface. No GL call happens before a
// surface is first drawn.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/forward.h"
#include "engine/material/brush.h"

// How many of `count` vertices (or triangles) an array of `per` values each
// really holds: the readers' bound on arrays that may be shorter than the
// counts say.
template <class T>
int EntriesHeld(const std::vector<T>& array, int per, int count) {
    return static_cast<int>(std::min<size_t>(array.size() / static_cast<size_t>(per),
                                             static_cast<size_t>(std::max(count, 0))));
}

class TSurface : public RefCounted {
public:
    // Triangles address vertices 0 to 65535: the indices are 16-bit.
    static constexpr int kMaxIndexedVertices = 65536;

    // Dirty bits of reset_vbo.
    enum : int {
        kVboCoords = 1,
        kVboTexCoords = 2,
        kVboNormals = 4,
        kVboColours = 8,
        kVboTris = 16,
        kVboAll = 31,
    };

    TSurface();
    ~TSurface() override;  // frees the buffers
    TSurface(const TSurface&) = delete;
    TSurface& operator=(const TSurface&) = delete;

    int no_verts = 0;
    int no_tris = 0;
    std::vector<uint16_t> tris;           // 3 per triangle, corners reversed
    std::vector<float> vert_coords;       // 3 per vertex, z negated
    std::vector<float> vert_tex_coords0;  // 2 per vertex
    std::vector<float> vert_tex_coords1;  // 2 per vertex
    std::vector<float> vert_norm;         // 3 per vertex, nz negated
    std::vector<float> vert_col;          // 4 per vertex, 0 to 1
    // Bone numbers counted from 1 (0 = none) and weights; sized by the model
    // reader on animated copies, never grown by AddVertex.
    std::vector<int> vert_bone1_no, vert_bone2_no, vert_bone3_no, vert_bone4_no;
    std::vector<float> vert_weight1, vert_weight2, vert_weight3, vert_weight4;
    // The animated copies of a copied mesh share their bone numbers and
    // weights with the animated copy they were copied from: their own eight
    // arrays stay empty and this names the surface that holds them (null:
    // the surface holds its own). Read them through WeightsHolder().
    Ref<TSurface> weights_from;
    const TSurface& WeightsHolder() const { return weights_from ? *weights_from : *this; }
    TSurface& WeightsHolder() { return weights_from ? *weights_from : *this; }
    Ref<TBrush> brush;                    // a new brush for every new surface
    int vbo_enabled = 0;                  // 1 = drawn from buffers; use_vbo when made
    unsigned int vbo_id[7] = {};          // 0 positions, 1 and 2 texture sets, 3 normals,
                                          // 4 colours, 5 triangles; 6 unused
    int vert_array_size = 1;              // vertex capacity
    int tri_array_size = 1;               // triangle capacity
    int vmin = 1000000;                   // written by the B3D reader only
    int vmax = 0;
    int reset_vbo = -1;
    int alpha_enable = 0;                 // set by the mesh before every draw; the sort key

    // Entries (vertices or triangles) each buffer held at its last upload.
    int vbo_entries[6] = {};
    // Counts the uploads of every surface. An upload leaves its own buffers
    // bound, so a draw that kept the bindings of an earlier surface must bind
    // again once this has moved.
    static inline unsigned int vbo_uploads = 0;

    // ---- kept by the mesh draw (engine/render/mesh_draw.cpp) ----
    // The largest vertex number in tris, found again only when the triangles
    // change (their reset_vbo bit, or a new count or array size), so that a
    // surface naming a vertex it does not hold is left undrawn without
    // scanning its triangles every frame. -1 with no triangles; INT_MAX when
    // tris holds fewer than no_tris x 3 entries.
    int drawn_max_corner = -1;
    int drawn_corner_tris = -1;       // no_tris the value was found for
    size_t drawn_corner_entries = 0;  // tris.size() it was found for
    // ---- end of the mesh draw's fields ----
    // The OpenGL context the names in vbo_id belong to. Names of a context
    // that is gone are neither used nor deleted: a later context may have
    // given the same numbers to other objects.
    void* vbo_context = nullptr;

    // 0 when other is not a surface; else 1, -1 or 0 as this alpha_enable is
    // greater than, smaller than or equal to the other's.
    virtual int Compare(const RefCounted* other) const;

    // An independent copy: own arrays, own copy of the brush (textures
    // shared), no buffers yet, reset_vbo -1, alpha_enable 0.
    virtual TSurface* Copy();
    // Copies the brush's settings and texture references, but not tex_frame,
    // into the surface's own brush. A null brush paints nothing.
    virtual int PaintSurface(TBrush* brush);
    virtual int ClearSurface(int clear_verts, int clear_tris);
    // Sets the counts and sizes every vertex array and the triangle array to
    // exactly what they need, for readers that then fill the arrays in bulk.
    // Entries kept keep their values; new vertices are white with position,
    // normal and texture coordinates 0, new triangles (0, 0, 0). Everything
    // is flagged for upload.
    void ResizeForCounts(int verts, int tri_count);
    // Appends a vertex, white, normal (0, 0, 0); w is ignored. Returns its index.
    virtual int AddVertex(float x, float y, float z, float u = 0, float v = 0, float w = 0);
    // Appends a triangle; returns the new triangle count. A corner outside
    // 0 to 65535 cannot be indexed: the triangle is not added (and logged).
    virtual int AddTriangle(int a, int b, int c);
    virtual int CountVertices();
    virtual int CountTriangles();

    // Vertex setters and getters, in user terms. A vertex outside the surface
    // (or beyond what its arrays hold) is neither written nor read: getters
    // give 0.
    virtual int VertexCoords(int vid, float x, float y, float z);
    virtual int VertexColor(int vid, float red, float green, float blue, float alpha = 1);
    virtual int VertexNormal(int vid, float nx, float ny, float nz);
    // Set 0 or 1; any other set stores nothing. Flags texture coordinates in
    // every case.
    virtual int VertexTexCoords(int vid, float u, float v, float w = 0, int coord_set = 0);
    virtual float VertexX(int vid);
    virtual float VertexY(int vid);
    virtual float VertexZ(int vid);
    virtual float VertexRed(int vid);
    virtual float VertexGreen(int vid);
    virtual float VertexBlue(int vid);
    virtual float VertexAlpha(int vid);
    virtual float VertexNX(int vid);
    virtual float VertexNY(int vid);
    virtual float VertexNZ(int vid);
    virtual float VertexU(int vid, int coord_set = 0);
    virtual float VertexV(int vid, int coord_set = 0);
    virtual float VertexW(int vid, int coord_set = 0);
    // The vertex at corner 0, 1 or 2 in the order given to AddTriangle; 0 for
    // a triangle or corner outside the surface.
    virtual int TriangleVertex(int tri, int corner);
    // Does nothing: smoothing is the mesh's UpdateNormals.
    virtual int UpdateNormals();
    // The unnormalised face normal (Q - P) x (R - Q) of the triangle's user
    // corners P, Q, R, in user coordinates.
    virtual float TriangleNX(int tri);
    virtual float TriangleNY(int tri);
    virtual float TriangleNZ(int tri);

    // Needs the GL context. Makes the buffers on first use, then uploads what
    // reset_vbo names and every buffer whose entry count changed; each upload
    // takes exactly the entries the arrays hold, up to no_verts (no_tris).
    virtual int UpdateVBO();
    // Deletes the six buffers while the context that made them is current;
    // runs at destruction.
    virtual int FreeVBO();

    // Drops triangle t (a t outside the surface drops nothing).
    static int RemoveTri(TSurface* surf, int t);
    // Drops the vertices no triangle uses and renumbers the rest in order.
    // Kept vertices get alpha 1; bone numbers and weights are not kept.
    static int RemoveVerts(TSurface* surf);

private:
    // Whether vertex vid lies in the surface and in `array` of `per` floats a vertex.
    bool Holds(const std::vector<float>& array, int vid, int per) const {
        return vid >= 0 && vid < no_verts && static_cast<size_t>(vid) * per + per <= array.size();
    }
};
