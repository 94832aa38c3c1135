/*
 * Stores a surface's geometry in flat arrays and keeps its GL buffers in step with them. Callers
 * see one convention and the arrays hold another: z is negated and triangle corners are reversed
 * on the way in, and the getters undo both. The arrays may be longer than the surface, so no_verts
 * and no_tris say how much of them is in use. Edits mark reset_vbo, and UpdateVBO later uploads
 * the buffers that are marked or whose entry count has changed. The removal routines save what
 * they keep, clear the surface and add it again through the same public methods.
 */
#include "engine/mesh/surface.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/global.h"
#include "platform/error.h"
#include "platform/gl.h"

namespace {

// Vertices all five vertex arrays really hold.
size_t VerticesHeld(const TSurface& s) {
    // The shortest array decides, so one short array is enough to make AddVertex grow them all.
    return std::min({s.vert_coords.size() / 3, s.vert_tex_coords0.size() / 2,
                     s.vert_tex_coords1.size() / 2, s.vert_norm.size() / 3,
                     s.vert_col.size() / 4});
}

// The capacity to grow to so that `count` entries fit: doubles from the
// smaller of the stored capacity and what the arrays really hold, and from at
// least 1, until it exceeds count.
int GrownCapacity(int stored, size_t held, int count) {
    // Starting from the smaller figure keeps a stored capacity that the arrays do not back from
    // being trusted. With stored 4, held 4 and count 4 the result is 8; with stored 1, held 0 and
    // count 1 it is 2. The sum runs in 64 bits so that doubling cannot overflow before the clamp
    // to the largest int.
    long long cap = std::max<long long>(1, std::min<long long>(stored, static_cast<long long>(held)));
    while (cap <= count) cap *= 2;
    return static_cast<int>(std::min<long long>(cap, 0x7fffffff));
}

// Growth only: an array already longer than asked keeps its length and contents. New elements are
// zero.
template <class T>
void GrowTo(std::vector<T>& array, size_t size) {
    if (array.size() < size) array.resize(size);
}

}  // namespace

TSurface::TSurface() : brush(new TBrush) { vbo_enabled = TGlobal::use_vbo; }

TSurface::~TSurface() { FreeVBO(); }

// Orders surfaces by alpha_enable alone, so 0 means equal in that respect, not the same surface.
// An object that is not a surface also compares as 0.
int TSurface::Compare(const RefCounted* other) const {
    auto* s = dynamic_cast<const TSurface*>(other);
    if (!s) return 0;
    if (alpha_enable > s->alpha_enable) return 1;
    if (alpha_enable < s->alpha_enable) return -1;
    return 0;
}

// The buffer names, their context and their entry counts are not copied: two surfaces sharing
// names would delete each other's buffers. The copy makes its own on its first UpdateVBO.
TSurface* TSurface::Copy() {
    auto* s = new TSurface;
    s->no_verts = no_verts;
    s->no_tris = no_tris;
    s->tris = tris;
    s->vert_coords = vert_coords;
    s->vert_tex_coords0 = vert_tex_coords0;
    s->vert_tex_coords1 = vert_tex_coords1;
    s->vert_norm = vert_norm;
    s->vert_col = vert_col;
    s->vert_bone1_no = vert_bone1_no;
    s->vert_bone2_no = vert_bone2_no;
    s->vert_bone3_no = vert_bone3_no;
    s->vert_bone4_no = vert_bone4_no;
    s->vert_weight1 = vert_weight1;
    s->vert_weight2 = vert_weight2;
    s->vert_weight3 = vert_weight3;
    s->vert_weight4 = vert_weight4;
    // When the source has no brush, the copy keeps the new one its constructor made.
    if (brush) s->brush = brush->Copy();
    s->vbo_enabled = vbo_enabled;
    s->vert_array_size = vert_array_size;
    s->tri_array_size = tri_array_size;
    s->vmin = vmin;
    s->vmax = vmax;
    s->reset_vbo = -1;
    return s;
}

// Copies the paint settings into the surface's own brush and does not keep b itself.
int TSurface::PaintSurface(TBrush* b) {
    if (!b) return 0;
    if (!brush) brush = new TBrush;
    brush->CopyPaintFrom(*b);
    return 0;
}

// The two flags are independent: RemoveTri clears triangles alone and relies on the vertices and
// their indices staying as they are.
int TSurface::ClearSurface(int clear_verts, int clear_tris) {
    if (clear_verts) {
        no_verts = 0;
        vert_coords.clear();
        vert_tex_coords0.clear();
        vert_tex_coords1.clear();
        vert_norm.clear();
        vert_col.clear();
        // Capacity restarts at 1, the least GrownCapacity works from; the next AddVertex raises it
        // to 2.
        vert_array_size = 1;
    }
    if (clear_tris) {
        no_tris = 0;
        tris.clear();
        tri_array_size = 1;
    }
    reset_vbo = -1;
    return 0;
}

// Sets both counts at once, for filling the arrays directly; negative counts are taken as zero.
// Capacity ends equal to the count, so the next AddVertex or AddTriangle grows the arrays.
void TSurface::ResizeForCounts(int verts, int tri_count) {
    const size_t v = static_cast<size_t>(std::max(verts, 0));
    // Colours of vertices that were not there before start white, as AddVertex's.
    const size_t kept = std::min({VerticesHeld(*this), static_cast<size_t>(std::max(no_verts, 0)), v});
    vert_coords.resize(3 * v);
    vert_tex_coords0.resize(2 * v);
    vert_tex_coords1.resize(2 * v);
    vert_norm.resize(3 * v);
    vert_col.resize(4 * v);
    // Starts at the old vertex count, not the old array length, because spare slots may hold
    // zeros. With room for 16, 10 vertices in use and 12 wanted, kept is 10 and vertices 10 and 11
    // turn white.
    std::fill(vert_col.begin() + static_cast<std::ptrdiff_t>(4 * kept), vert_col.end(), 1.0f);
    tris.resize(3 * static_cast<size_t>(std::max(tri_count, 0)));
    no_verts = static_cast<int>(v);
    no_tris = std::max(tri_count, 0);
    vert_array_size = std::max(no_verts, 1);
    tri_array_size = std::max(no_tris, 1);
    reset_vbo = -1;
}

// Returns the new vertex's index. The second texture-coordinate set and the normal are not written
// here; slots fresh from growth hold zeros. No upload bit is set either: UpdateVBO compares entry
// counts, and AddTriangle marks coordinates and texture coordinates.
int TSurface::AddVertex(float x, float y, float z, float u, float v, float /*w*/) {
    const int n = no_verts;
    no_verts = n + 1;
    const size_t held = VerticesHeld(*this);
    // Grows once the count reaches the capacity, so one slot stays spare. The second test covers
    // arrays shorter than vert_array_size claims, which would otherwise be written past their end.
    if (no_verts >= vert_array_size || held < static_cast<size_t>(no_verts)) {
        vert_array_size = GrownCapacity(vert_array_size, held, no_verts);
        const size_t cap = static_cast<size_t>(vert_array_size);
        GrowTo(vert_coords, cap * 3);
        GrowTo(vert_tex_coords0, cap * 2);
        GrowTo(vert_tex_coords1, cap * 2);
        GrowTo(vert_norm, cap * 3);
        GrowTo(vert_col, cap * 4);
    }
    float* c = &vert_coords[3 * static_cast<size_t>(n)];
    c[0] = x, c[1] = y, c[2] = -z;
    float* t = &vert_tex_coords0[2 * static_cast<size_t>(n)];
    t[0] = u, t[1] = v;
    float* col = &vert_col[4 * static_cast<size_t>(n)];
    col[0] = col[1] = col[2] = col[3] = 1.0f;
    return n;
}

// Returns the triangle count after the call, not an index: the first triangle gives 1. A rejected
// triangle returns the count unchanged. Corners are checked against the 16-bit index range but not
// against no_verts, so a triangle may be added before its vertices.
int TSurface::AddTriangle(int a, int b, int c) {
    for (int corner : {a, b, c}) {
        if (corner < 0 || corner >= kMaxIndexedVertices) {
            LogToDebugger("AddTriangle: corner " + std::to_string(corner) +
                          " outside 0 to 65535; triangle not added");
            return no_tris;
        }
    }
    const int n = no_tris;
    no_tris = n + 1;
    const size_t held = tris.size() / 3;
    if (no_tris >= tri_array_size || held < static_cast<size_t>(no_tris)) {
        tri_array_size = GrownCapacity(tri_array_size, held, no_tris);
        GrowTo(tris, static_cast<size_t>(tri_array_size) * 3);
    }
    uint16_t* t = &tris[3 * static_cast<size_t>(n)];
    // Negating z mirrors the geometry and would flip each triangle's facing; storing the corners
    // in reverse restores it. AddTriangle(0, 1, 2) is stored as 2, 1, 0.
    t[0] = static_cast<uint16_t>(c);
    t[1] = static_cast<uint16_t>(b);
    t[2] = static_cast<uint16_t>(a);
    // When reset_vbo is already -1, setting bits leaves it at -1, which still means everything.
    reset_vbo |= kVboCoords | kVboTexCoords | kVboTris;
    return no_tris;
}

int TSurface::CountVertices() { return no_verts; }
int TSurface::CountTriangles() { return no_tris; }

// Returns 0 whether or not the vertex was there, so callers cannot tell from the result.
int TSurface::VertexCoords(int vid, float x, float y, float z) {
    if (!Holds(vert_coords, vid, 3)) return 0;
    float* c = &vert_coords[3 * static_cast<size_t>(vid)];
    c[0] = x, c[1] = y, c[2] = -z;
    reset_vbo |= kVboCoords;
    return 0;
}

int TSurface::VertexColor(int vid, float red, float green, float blue, float alpha) {
    if (!Holds(vert_col, vid, 4)) return 0;
    float* c = &vert_col[4 * static_cast<size_t>(vid)];
    // Colours come in as 0 to 255 and are stored as 0 to 1, without clamping, while alpha is
    // stored as given. The getters scale the same way back.
    c[0] = red / 255.0f, c[1] = green / 255.0f, c[2] = blue / 255.0f, c[3] = alpha;
    reset_vbo |= kVboColours;
    return 0;
}

int TSurface::VertexNormal(int vid, float nx, float ny, float nz) {
    if (!Holds(vert_norm, vid, 3)) return 0;
    float* n = &vert_norm[3 * static_cast<size_t>(vid)];
    n[0] = nx, n[1] = ny, n[2] = -nz;
    reset_vbo |= kVboNormals;
    return 0;
}

int TSurface::VertexTexCoords(int vid, float u, float v, float /*w*/, int coord_set) {
    if (vid < 0 || vid >= no_verts) return 0;
    std::vector<float>* set = coord_set == 0 ? &vert_tex_coords0
                            : coord_set == 1 ? &vert_tex_coords1
                                             : nullptr;
    if (set && Holds(*set, vid, 2)) {
        float* t = &(*set)[2 * static_cast<size_t>(vid)];
        t[0] = u, t[1] = v;
    }
    // Both sets share this bit, so changing one uploads both buffers.
    reset_vbo |= kVboTexCoords;
    return 0;
}

// The getters give 0 for a vertex the array does not hold, which cannot be told from a stored 0.
float TSurface::VertexX(int vid) { return Holds(vert_coords, vid, 3) ? vert_coords[3 * vid] : 0.0f; }
float TSurface::VertexY(int vid) { return Holds(vert_coords, vid, 3) ? vert_coords[3 * vid + 1] : 0.0f; }
float TSurface::VertexZ(int vid) { return Holds(vert_coords, vid, 3) ? -vert_coords[3 * vid + 2] : 0.0f; }
float TSurface::VertexRed(int vid) { return Holds(vert_col, vid, 4) ? vert_col[4 * vid] * 255.0f : 0.0f; }
float TSurface::VertexGreen(int vid) { return Holds(vert_col, vid, 4) ? vert_col[4 * vid + 1] * 255.0f : 0.0f; }
float TSurface::VertexBlue(int vid) { return Holds(vert_col, vid, 4) ? vert_col[4 * vid + 2] * 255.0f : 0.0f; }
float TSurface::VertexAlpha(int vid) { return Holds(vert_col, vid, 4) ? vert_col[4 * vid + 3] : 0.0f; }
float TSurface::VertexNX(int vid) { return Holds(vert_norm, vid, 3) ? vert_norm[3 * vid] : 0.0f; }
float TSurface::VertexNY(int vid) { return Holds(vert_norm, vid, 3) ? vert_norm[3 * vid + 1] : 0.0f; }
float TSurface::VertexNZ(int vid) { return Holds(vert_norm, vid, 3) ? -vert_norm[3 * vid + 2] : 0.0f; }

float TSurface::VertexU(int vid, int coord_set) {
    const std::vector<float>* set = coord_set == 0 ? &vert_tex_coords0
                                  : coord_set == 1 ? &vert_tex_coords1
                                                   : nullptr;
    return set && Holds(*set, vid, 2) ? (*set)[2 * vid] : 0.0f;
}

float TSurface::VertexV(int vid, int coord_set) {
    const std::vector<float>* set = coord_set == 0 ? &vert_tex_coords0
                                  : coord_set == 1 ? &vert_tex_coords1
                                                   : nullptr;
    return set && Holds(*set, vid, 2) ? (*set)[2 * vid + 1] : 0.0f;
}

// The third texture coordinate is accepted by the setters but not stored.
float TSurface::VertexW(int, int) { return 0.0f; }

// Out-of-range arguments give 0, which is also a valid vertex index, so callers must check the
// range themselves.
int TSurface::TriangleVertex(int tri, int corner) {
    if (tri < 0 || tri >= no_tris || corner < 0 || corner > 2) return 0;
    const size_t at = 3 * static_cast<size_t>(tri) + (2 - corner);
    return at < tris.size() ? tris[at] : 0;
}

int TSurface::UpdateNormals() { return 0; }

namespace {

// Two consecutive edges of a triangle: corner 0 to 1 in d, corner 1 to 2 in e.
struct Edges {
    float dx, dy, dz, ex, ey, ez;
};

// Reads through the getters, so the edges are in the callers' z direction and corner order, not
// the stored ones.
Edges TriangleEdges(TSurface& s, int tri) {
    const int p = s.TriangleVertex(tri, 0), q = s.TriangleVertex(tri, 1),
              r = s.TriangleVertex(tri, 2);
    return {s.VertexX(q) - s.VertexX(p), s.VertexY(q) - s.VertexY(p), s.VertexZ(q) - s.VertexZ(p),
            s.VertexX(r) - s.VertexX(q), s.VertexY(r) - s.VertexY(q), s.VertexZ(r) - s.VertexZ(q)};
}

}  // namespace

// One component of the cross product d x e, not normalised: the full vector's length is twice the
// triangle's area. Corners (0, 0, 0), (0, 1, 0), (1, 1, 0) give d = (0, 1, 0), e = (1, 0, 0) and
// the normal (0, 0, -1).
float TSurface::TriangleNX(int tri) {
    const Edges e = TriangleEdges(*this, tri);
    return e.dy * e.ez - e.dz * e.ey;
}

float TSurface::TriangleNY(int tri) {
    const Edges e = TriangleEdges(*this, tri);
    return e.dz * e.ex - e.dx * e.ez;
}

float TSurface::TriangleNZ(int tri) {
    const Edges e = TriangleEdges(*this, tri);
    return e.dx * e.ey - e.dy * e.ex;
}

// Needs a current GL context, since it creates and fills buffers in it.
int TSurface::UpdateVBO() {
    RequireGLContext("UpdateVBO");

    // Entries each buffer should hold now, in vbo_id order.
    const int want[6] = {
        EntriesHeld(vert_coords, 3, no_verts),      EntriesHeld(vert_tex_coords0, 2, no_verts),
        EntriesHeld(vert_tex_coords1, 2, no_verts), EntriesHeld(vert_norm, 3, no_verts),
        EntriesHeld(vert_col, 4, no_verts),         EntriesHeld(tris, 3, no_tris),
    };
    // Maps each buffer to its bit, in the order of want; the two texture-coordinate buffers share
    // one.
    static constexpr int kBitOf[6] = {kVboCoords, kVboTexCoords, kVboTexCoords,
                                      kVboNormals, kVboColours, kVboTris};

    int bits = reset_vbo == -1 ? kVboAll : reset_vbo;
    void* context = SDL_GL_GetCurrentContext();
    // Buffer names mean something only to the context that made them, so a changed context needs
    // new names and a full upload.
    if (vbo_id[0] == 0 || vbo_context != context) {
        glGenBuffersARB(6, vbo_id);
        vbo_context = context;
        bits = kVboAll;
    }
    // Catches growth and shrinkage that set no bit, such as a lone AddVertex. After FreeVBO the
    // recorded counts are -1, which no real count matches.
    for (int i = 0; i < 6; ++i)
        if (want[i] != vbo_entries[i]) bits |= kBitOf[i];
    if ((bits & kVboAll) == 0) {
        reset_vbo = 0;
        return 0;
    }

    // Counts calls that upload something, not single buffers.
    ++vbo_uploads;
    const void* data[6] = {vert_coords.data(), vert_tex_coords0.data(), vert_tex_coords1.data(),
                           vert_norm.data(), vert_col.data(), tris.data()};
    // Bytes per entry: 12 for three floats, 8 for two, 16 for four and 6 for three 16-bit indices.
    // A cube of 24 vertices and 12 triangles thus sends 288 bytes of coordinates and 72 of
    // indices.
    static constexpr int kStride[6] = {12, 8, 8, 12, 16, 6};
    for (int i = 0; i < 6; ++i) {
        if (!(bits & kBitOf[i])) continue;
        const GLenum target = i == 5 ? GL_ELEMENT_ARRAY_BUFFER_ARB : GL_ARRAY_BUFFER_ARB;
        glBindBufferARB(target, vbo_id[i]);
        glBufferDataARB(target, static_cast<GLsizeiptrARB>(want[i]) * kStride[i],
                        want[i] > 0 ? data[i] : nullptr, GL_STATIC_DRAW_ARB);
        vbo_entries[i] = want[i];
    }
    reset_vbo = 0;
    return 0;
}

int TSurface::FreeVBO() {
    // Names made by a context that is gone are not ours to delete any more.
    if (vbo_id[0] != 0 && GLContextReady() && SDL_GL_GetCurrentContext() == vbo_context)
        glDeleteBuffersARB(6, vbo_id);
    // vbo_id keeps its old numbers; the null context is what makes UpdateVBO generate new names
    // instead of binding deleted ones.
    vbo_context = nullptr;
    // Should the surface be drawn again, every buffer is filled afresh.
    std::fill(std::begin(vbo_entries), std::end(vbo_entries), -1);
    return 0;
}

// Later triangles move down by one index; vertices stay, even those no triangle uses any more.
int TSurface::RemoveTri(TSurface* surf, int t) {
    if (!surf || t < 0 || t >= surf->no_tris) return 0;
    std::vector<int> corners;
    corners.reserve(static_cast<size_t>(surf->no_tris) * 3);
    for (int i = 0; i < surf->no_tris; ++i)
        for (int k = 0; k < 3; ++k) corners.push_back(surf->TriangleVertex(i, k));
    // Saved because ClearSurface sets no_tris to 0 and AddTriangle then counts it up again.
    const int count = surf->no_tris;
    surf->ClearSurface(0, 1);
    for (int i = 0; i < count; ++i)
        if (i != t) surf->AddTriangle(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]);
    return 0;
}

// Drops the vertices that no kept triangle uses and renumbers the rest in their old order. With
// five vertices and the single triangle (0, 2, 4), the kept ones become 0, 1, 2 and the triangle
// (0, 1, 2). Indices held elsewhere no longer fit afterwards.
int TSurface::RemoveVerts(TSurface* surf) {
    if (!surf) return 0;
    struct Kept {
        float x, y, z, nx, ny, nz, r, g, b, u0, v0, w0, u1, v1, w1;
    };
    const int nv = surf->no_verts;
    std::vector<char> used(static_cast<size_t>(std::max(nv, 0)), 0);
    std::vector<Kept> kept(used.size());
    std::vector<int> corners;
    corners.reserve(static_cast<size_t>(surf->no_tris) * 3);
    for (int i = 0; i < surf->no_tris; ++i) {
        const int a = surf->TriangleVertex(i, 0), b = surf->TriangleVertex(i, 1),
                  c = surf->TriangleVertex(i, 2);
        // A triangle naming a vertex the surface does not have cannot be kept.
        if (a >= nv || b >= nv || c >= nv) continue;
        // A vertex shared by several triangles is saved once, but its index is recorded for each
        // corner, so corners holds three entries per kept triangle.
        for (int v : {a, b, c}) {
            if (!used[v]) {
                used[v] = 1;
                kept[v] = {surf->VertexX(v),     surf->VertexY(v),    surf->VertexZ(v),
                           surf->VertexNX(v),    surf->VertexNY(v),   surf->VertexNZ(v),
                           surf->VertexRed(v),   surf->VertexGreen(v), surf->VertexBlue(v),
                           surf->VertexU(v, 0),  surf->VertexV(v, 0), surf->VertexW(v, 0),
                           surf->VertexU(v, 1),  surf->VertexV(v, 1), surf->VertexW(v, 1)};
            }
            corners.push_back(v);
        }
    }
    // Everything needed must be saved by now. The loops below use nv because no_verts restarts at
    // 0.
    surf->ClearSurface(1, 1);
    std::vector<int> new_index(used.size(), -1);
    for (int v = 0; v < nv; ++v) {
        if (!used[v]) continue;
        const Kept& k = kept[v];
        const int n = surf->AddVertex(k.x, k.y, k.z, 0, 0, 0);
        surf->VertexNormal(n, k.nx, k.ny, k.nz);
        surf->VertexColor(n, k.r, k.g, k.b, 1);
        surf->VertexTexCoords(n, k.u0, k.v0, k.w0, 0);
        surf->VertexTexCoords(n, k.u1, k.v1, k.w1, 1);
        new_index[v] = n;
    }
    // Each index in corners was marked used above, so new_index holds a real vertex for it and
    // never -1.
    for (size_t i = 0; i + 2 < corners.size(); i += 3)
        surf->AddTriangle(new_index[corners[i]], new_index[corners[i + 1]], new_index[corners[i + 2]]);
    return 0;
}
