// Mesh-wide editing, queries, bounds and the collapsing of hierarchies.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/material/brush.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/smooth_normals.h"
#include "engine/scene/bone.h"

namespace {

// Appends vertex k of src to dest with everything AddMesh carries: position,
// colour, normal and both texture-coordinate sets.
int CopyVertex(TSurface* src, int k, TSurface* dest) {
    const int n = dest->AddVertex(src->VertexX(k), src->VertexY(k), src->VertexZ(k), 0, 0, 0);
    dest->VertexColor(n, src->VertexRed(k), src->VertexGreen(k), src->VertexBlue(k),
                      src->VertexAlpha(k));
    dest->VertexNormal(n, src->VertexNX(k), src->VertexNY(k), src->VertexNZ(k));
    for (int set = 0; set < 2; ++set)
        dest->VertexTexCoords(n, src->VertexU(k, set), src->VertexV(k, set), src->VertexW(k, set), set);
    return n;
}

// Appends the first `verts` vertices and `tris` triangles of src to dest's
// surface q. When q cannot index them all, the triangles continue in further
// surfaces with the same brush, each carrying the vertices it needs.
void AppendSurface(TMesh* dest, TSurface* q, TSurface* src, int verts, int tris) {
    // All bits set, so every buffer of the surface is uploaded again before the next draw.
    q->reset_vbo = -1;
    if (q->no_verts + verts <= TSurface::kMaxIndexedVertices) {
        // Read before the copies raise no_verts. With 60,000 vertices already in q, vertex 7 of
        // src becomes 60,007. The loops run to the counts passed in, so they end at the old data
        // even when src and q are the same surface.
        const int offset = q->no_verts;
        for (int k = 0; k < verts; ++k) CopyVertex(src, k, q);
        for (int t = 0; t < tris; ++t)
            q->AddTriangle(src->TriangleVertex(t, 0) + offset, src->TriangleVertex(t, 1) + offset,
                           src->TriangleVertex(t, 2) + offset);
        return;
    }

    // Maps a vertex of src to its index in the current target, -1 while it has none there. The map
    // restarts with each new target, whereas copied remembers across all of them which vertices
    // have been placed somewhere.
    std::vector<int> index_in_target(static_cast<size_t>(verts), -1);
    std::vector<char> copied(static_cast<size_t>(verts), 0);
    TSurface* target = q;
    for (int t = 0; t < tris; ++t) {
        const int c[3] = {src->TriangleVertex(t, 0), src->TriangleVertex(t, 1), src->TriangleVertex(t, 2)};
        if (c[0] >= verts || c[1] >= verts || c[2] >= verts) continue;  // names no vertex of src
        // Distinct corners not yet in the target.
        int needed = 0;
        for (int k = 0; k < 3; ++k) {
            // A corner equal to an earlier one is counted once: the triangle (5, 5, 9) needs at
            // most 2 new vertices, not 3.
            const bool repeat = (k > 0 && c[k] == c[0]) || (k == 2 && c[2] == c[1]);
            if (index_in_target[c[k]] < 0 && !repeat) ++needed;
        }
        if (target->no_verts + needed > TSurface::kMaxIndexedVertices) {
            // Room for 3 is asked for, not for needed, because the cleared map makes the triangle
            // copy all its corners again. With 65,535 vertices in the target, a triangle needing 1
            // more still fits, while one needing 2 moves on. Indices into the old target mean
            // nothing in the new one, so vertices shared across the break are duplicated.
            target = dest->SurfaceWithRoom(target, 3);
            target->reset_vbo = -1;
            std::fill(index_in_target.begin(), index_in_target.end(), -1);
        }
        for (int k = 0; k < 3; ++k) {
            // Looked up again for each corner, so a repeated corner finds the index its first copy
            // has just stored.
            if (index_in_target[c[k]] < 0) {
                index_in_target[c[k]] = CopyVertex(src, c[k], target);
                copied[c[k]] = 1;
            }
        }
        target->AddTriangle(index_in_target[c[0]], index_in_target[c[1]], index_in_target[c[2]]);
    }
    // Vertices no triangle uses are carried over too.
    for (int k = 0; k < verts; ++k) {
        if (copied[k]) continue;
        // Gives back the same target while it has room for one more, so a further surface is used
        // only when that one is full.
        target = dest->SurfaceWithRoom(target, 1);
        target->reset_vbo = -1;
        CopyVertex(src, k, target);
    }
}

// Applies a matrix to stored positions (translation included) and to stored
// normals (3 x 3 part only): p'[j] = sum over i of p[i] grid[i][j], plus
// grid[3][j] for positions.
void TransformArrays(TSurface* s, const TMatrix& m) {
    const auto& g = m.grid;
    const int nc = EntriesHeld(s->vert_coords, 3, s->no_verts);
    for (int v = 0; v < nc; ++v) {
        float* p = &s->vert_coords[3 * static_cast<size_t>(v)];
        // Kept aside because each result needs all three old components while p is being
        // overwritten.
        const float x = p[0], y = p[1], z = p[2];
        for (int j = 0; j < 3; ++j) p[j] = x * g[0][j] + y * g[1][j] + z * g[2][j] + g[3][j];
    }
    const int nn = EntriesHeld(s->vert_norm, 3, s->no_verts);
    for (int v = 0; v < nn; ++v) {
        float* n = &s->vert_norm[3 * static_cast<size_t>(v)];
        const float x = n[0], y = n[1], z = n[2];
        // The length is not restored afterwards, so a matrix that scales also scales the normals.
        for (int j = 0; j < 3; ++j) n[j] = x * g[0][j] + y * g[1][j] + z * g[2][j];
    }
}

}  // namespace

// ---- surfaces ----

TSurface* TMesh::CreateSurface(TBrush* b) {
    Ref<TSurface> s = new TSurface;
    if (b) s->brush = b->Copy();
    surf_list->AddLast(s);
    // Has to rise with the list: the counting loops, AddMesh and UpdateNormals stop at this number
    // and would pass over the new surface.
    ++no_surfs;
    reset_bounds = 1;
    col_tree->reset_col_tree = 1;
    return s;
}

TSurface* TMesh::SurfaceWithRoom(TSurface* surf, int verts) {
    if (surf->no_verts + verts <= TSurface::kMaxIndexedVertices) return surf;
    bool after = false;
    // Only surfaces behind surf are considered, so overflow continues later in the drawing order.
    // When surf is not in this mesh's list, after stays false and a new surface is made.
    for (TSurface* s : *surf_list) {
        if (s == surf) {
            after = true;
            continue;
        }
        if (after && s->no_verts + verts <= TSurface::kMaxIndexedVertices &&
            TBrush::CompareBrushes(s->brush, surf->brush) == 1)
            return s;
    }
    return CreateSurface(surf->brush);
}

int TMesh::CountSurfaces() { return no_surfs; }

TSurface* TMesh::GetSurface(int n) {
    if (n < 1) return nullptr;
    return surf_list->ValueAtIndex(n - 1);
}

TSurface* TMesh::FindSurface(TBrush* b) {
    for (TSurface* s : *surf_list)
        if (TBrush::CompareBrushes(b, s->brush) == 1) return s;
    return nullptr;
}

int TMesh::CountVertices() {
    int total = 0, n = 0;
    for (TSurface* s : *surf_list) {
        // The list may be shared with a copy that has its own no_surfs. If this mesh counts 2 and
        // the copy appends a third surface, the loop stops there and the total covers the first 2.
        if (++n > CountSurfaces()) break;
        total += s->CountVertices();
    }
    return total;
}

int TMesh::CountTriangles() {
    int total = 0, n = 0;
    for (TSurface* s : *surf_list) {
        if (++n > CountSurfaces()) break;
        total += s->CountTriangles();
    }
    return total;
}

// ---- bounds ----

int TMesh::GetBounds() {
    if (reset_bounds != 1) return 0;
    reset_bounds = 0;
    // The box starts inside out, so the first vertex sets both ends of each axis. Without vertices
    // it stays that way, and the extents come out negative.
    min_x = min_y = min_z = 1000000000.0f;
    max_x = max_y = max_z = -1000000000.0f;
    for (TSurface* s : *surf_list) {
        const int n = EntriesHeld(s->vert_coords, 3, s->no_verts);
        const float* c = s->vert_coords.data();
        for (int v = 0; v < n; ++v, c += 3) {
            // Stored z is the negative of user z, and the box is kept in user coordinates.
            const float x = c[0], y = c[1], z = -c[2];
            min_x = std::min(min_x, x), max_x = std::max(max_x, x);
            min_y = std::min(min_y, y), max_y = std::max(max_y, y);
            min_z = std::min(min_z, z), max_z = std::max(max_z, z);
        }
    }
    // A negative radius is one the user has fixed, and it is left alone.
    if (cull_radius >= 0) {
        const float w = max_x - min_x, h = max_y - min_y, d = max_z - min_z;
        float e = w;
        if (h > e) e = h;
        if (d > e) e = d;
        const float r = e / 2;
        // Half the diagonal of a cube whose edge is the longest side, which reaches every corner
        // of the box from its centre. A 2 x 4 x 1 box has r = 2 and gets sqrt(4 + 8), about 3.46.
        cull_radius = std::sqrt(r * r + 2 * r * r);
    }
    return 0;
}

float TMesh::MeshWidth() {
    GetBounds();
    return max_x - min_x;
}

float TMesh::MeshHeight() {
    GetBounds();
    return max_y - min_y;
}

float TMesh::MeshDepth() {
    GetBounds();
    return max_z - min_z;
}

// ---- whole-mesh edits ----

int TMesh::AddMesh(TMesh* dest) {
    if (!dest) return 0;
    // Taken once: surfaces this call makes in dest are not merge candidates,
    // and adding a mesh to itself copies what was there before.
    std::vector<Ref<TSurface>> dest_surfs;
    for (TSurface* s : *dest->surf_list) {
        if (static_cast<int>(dest_surfs.size()) == dest->CountSurfaces()) break;
        dest_surfs.push_back(s);
    }
    std::vector<Ref<TSurface>> sources;
    for (TSurface* s : *surf_list) {
        if (static_cast<int>(sources.size()) == CountSurfaces()) break;
        sources.push_back(s);
    }
    for (TSurface* p : sources) {
        // Taken before appending, because p may itself be the surface that receives the copy when
        // a mesh is added to itself.
        const int verts = p->no_verts, tris = p->no_tris;
        TSurface* q = nullptr;
        for (TSurface* cand : dest_surfs) {
            if (TBrush::CompareBrushes(p->brush, cand->brush) == 1) {
                q = cand;
                break;
            }
        }
        if (!q) {
            // The new surface does not join dest_surfs, so two source surfaces with equal brushes
            // and no match in dest get one surface each.
            q = dest->CreateSurface(nullptr);
            if (p->brush) q->brush = p->brush->Copy();
        }
        AppendSurface(dest, q, p, verts, tris);
    }
    // Needed here as well as in CreateSurface, which is not called when all the geometry went into
    // existing surfaces.
    dest->reset_bounds = 1;
    dest->col_tree->reset_col_tree = 1;
    return 0;
}

TMesh* TMesh::CopyMesh(TEntity* parent) {
    TMesh* mesh = CreateMesh(parent);
    // The new mesh has no surfaces to merge into, so each source surface keeps a counterpart of
    // its own, even where brushes are equal.
    AddMesh(mesh);
    return mesh;
}

int TMesh::FlipMesh() {
    for (TSurface* s : *surf_list) {
        const int nt = EntriesHeld(s->tris, 3, s->no_tris);
        // Exchanging the outer corners reverses the winding: (0, 1, 2) becomes (2, 1, 0).
        // Positions stay, so the box remains valid, but the collision tree depends on the
        // triangles and is flagged below.
        for (int t = 0; t < nt; ++t) std::swap(s->tris[3 * t], s->tris[3 * t + 2]);
        const int nn = EntriesHeld(s->vert_norm, 3, s->no_verts);
        for (int i = 0; i < 3 * nn; ++i) s->vert_norm[i] = -s->vert_norm[i];
        s->reset_vbo |= TSurface::kVboTris | TSurface::kVboNormals;
    }
    col_tree->reset_col_tree = 1;
    return 0;
}

int TMesh::PaintMesh(TBrush* b) {
    if (!b) return 0;
    for (TSurface* s : *surf_list) {
        if (!s->brush) s->brush = new TBrush;
        s->brush->CopyPaintFrom(*b);
    }
    return 0;
}

int TMesh::FitMesh(float x, float y, float z, float width, float height, float depth, int uniform) {
    // An axis that is flat, or fitted to a size of 0, has no ratio: it is
    // left out of the uniform choice and keeps normal factor 1.
    const float kFlat = 0.0001f;
    auto degenerate = [&](float extent, float size) {
        return std::fabs(extent) < kFlat || std::fabs(size) < kFlat;
    };
    const float mw = MeshWidth(), mh = MeshHeight(), md = MeshDepth();

    if (uniform == 1) {
        const bool ow = !degenerate(mw, width), oh = !degenerate(mh, height), od = !degenerate(md, depth);
        const float rw = ow ? mw / width : 0, rh = oh ? mh / height : 0, rd = od ? md / depth : 0;
        // Each ratio is present size over target size, so the largest belongs to the axis that
        // limits the fit. A 4 x 2 x 2 mesh fitted to 2 x 2 x 2 has ratios 2, 1 and 1: width
        // governs, height and depth become 1, and y and z each move by 0.5 to centre the result.
        if (ow && (!oh || rw >= rh) && (!od || rw >= rd)) {
            // The shifts use the requested height and depth, so they come before those are
            // replaced.
            y += (height - mh / rw) / 2;
            z += (depth - md / rw) / 2;
            height = mh / rw;
            depth = md / rw;
        } else if (oh && (!od || rh > rd)) {
            x += (width - mw / rh) / 2;
            z += (depth - md / rh) / 2;
            width = mw / rh;
            depth = md / rh;
        } else if (od) {
            x += (width - mw / rd) / 2;
            y += (height - mh / rd) / 2;
            width = mw / rd;
            height = mh / rd;
        }
    }

    // Normals take the inverse of the position scale, which keeps them perpendicular to the
    // stretched faces: halving the width multiplies their x by 2. This follows the uniform step
    // because that may have changed the target sizes.
    const float fx = degenerate(mw, width) ? 1 : mw / width;
    const float fy = degenerate(mh, height) ? 1 : mh / height;
    const float fz = degenerate(md, depth) ? 1 : md / depth;

    float lo[3] = {1410065408.0f, 1410065408.0f, 1410065408.0f};
    float hi[3] = {-1410065408.0f, -1410065408.0f, -1410065408.0f};
    // The extremes of the whole mesh are gathered before a single vertex moves, since every new
    // position is measured against the old box.
    for (TSurface* s : *surf_list) {
        for (int v = 0; v < s->no_verts; ++v) {
            const float p[3] = {s->VertexX(v), s->VertexY(v), s->VertexZ(v)};
            for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
        }
    }
    auto fraction = [&](float value, int a) {
        const float extent = hi[a] - lo[a];
        // Maps lo to 0 and hi to 1: with lo 2 and hi 6, the value 3 gives 0.25, which lands at 12
        // for x = 10 and width = 8. A flat axis gives 0 instead of dividing by nearly nothing, so
        // its vertices all land on the target's lower side.
        return extent > -kFlat && extent < kFlat ? 0.0f : (value - lo[a]) / extent;
    };
    for (TSurface* s : *surf_list) {
        for (int v = 0; v < s->no_verts; ++v) {
            const float tx = fraction(s->VertexX(v), 0), ty = fraction(s->VertexY(v), 1),
                        tz = fraction(s->VertexZ(v), 2);
            const float nx = s->VertexNX(v), ny = s->VertexNY(v), nz = s->VertexNZ(v);
            s->VertexCoords(v, x + width * tx, y + height * ty, z + depth * tz);
            s->VertexNormal(v, nx * fx, ny * fy, nz * fz);
        }
        s->reset_vbo |= TSurface::kVboCoords | TSurface::kVboNormals;
    }
    reset_bounds = 1;
    col_tree->reset_col_tree = 1;
    return 0;
}

int TMesh::ScaleMesh(float sx, float sy, float sz) {
    for (TSurface* s : *surf_list) {
        const int n = EntriesHeld(s->vert_coords, 3, s->no_verts);
        for (int v = 0; v < n; ++v) {
            float* p = &s->vert_coords[3 * static_cast<size_t>(v)];
            // The factor for z needs no sign change, as scaling acts alike on z and its negative.
            p[0] *= sx, p[1] *= sy, p[2] *= sz;
        }
        s->reset_vbo |= TSurface::kVboCoords;
    }
    reset_bounds = 1;
    col_tree->reset_col_tree = 1;
    return 0;
}

int TMesh::RotateMesh(float pitch, float yaw, float roll) {
    TMatrix m;
    // The matrix carries no translation, so vertices turn about the mesh's own origin, not about
    // the centre of its box.
    m.LoadIdentity();
    m.Rotate(-pitch, yaw, roll);
    for (TSurface* s : *surf_list) {
        TransformArrays(s, m);
        s->reset_vbo |= TSurface::kVboCoords | TSurface::kVboNormals;
    }
    reset_bounds = 1;
    col_tree->reset_col_tree = 1;
    return 0;
}

int TMesh::PositionMesh(float x, float y, float z) {
    for (TSurface* s : *surf_list) {
        const int n = EntriesHeld(s->vert_coords, 3, s->no_verts);
        for (int v = 0; v < n; ++v) {
            float* p = &s->vert_coords[3 * static_cast<size_t>(v)];
            // Subtracted because stored z is negated: user z 5 is held as -5, and moving by 2
            // makes it -7, read back as 7.
            p[0] += x, p[1] += y, p[2] -= z;
        }
        s->reset_vbo |= TSurface::kVboCoords;
    }
    reset_bounds = 1;
    col_tree->reset_col_tree = 1;
    return 0;
}

int TMesh::TransformMesh(const TMatrix& mat) {
    // The vertices change, so buffers, box and collision tree follow them.
    for (TSurface* s : *surf_list) {
        TransformArrays(s, mat);
        s->reset_vbo |= TSurface::kVboCoords | TSurface::kVboNormals;
    }
    reset_bounds = 1;
    col_tree->reset_col_tree = 1;
    return 0;
}

int TMesh::UpdateNormals() {
    int n = 0;
    for (TSurface* s : *surf_list) {
        if (++n > CountSurfaces()) break;
        // The smaller count, since the smoothing reads positions and writes normals for the same
        // vertices. Positions do not change, so neither box nor collision tree is flagged.
        const int verts = std::min(EntriesHeld(s->vert_coords, 3, s->no_verts),
                                   EntriesHeld(s->vert_norm, 3, s->no_verts));
        const int tris = EntriesHeld(s->tris, 3, s->no_tris);
        c_smooth_normals(tris, verts, s->tris.data(), s->vert_coords.data(), s->vert_norm.data());
        s->reset_vbo |= TSurface::kVboNormals;
    }
    return 0;
}

// ---- collapsing hierarchies ----

int TMesh::CopyBonesList(TEntity* entity, std::vector<TBone*>& bones, int& count) {
    if (!entity) return 0;
    for (TEntity* child : entity->child_list) {
        if (auto* bone = dynamic_cast<TBone*>(child)) {
            // Added before the descent, which puts a parent bone ahead of its descendants. The
            // descent also passes through children that are not bones, so a bone below a mesh is
            // found; entity itself is not added. Without any bones, count keeps the caller's
            // value.
            bones.push_back(bone);
            count = static_cast<int>(bones.size());
        }
        CopyBonesList(child, bones, count);
    }
    return 0;
}

TMesh* TMesh::CollapseAnimMesh(TMesh* mesh) {
    if (!mesh) mesh = new TMesh;
    // Must precede AddMesh, which copies the vertices as they stand. The source stays transformed,
    // so collapsing the same hierarchy again would apply its matrices a second time.
    TransformMesh(mat);
    AddMesh(mesh);
    CollapseChildren(this, mesh);
    return mesh;
}

TMesh* TMesh::CollapseChildren(TEntity* entity, TMesh* mesh) {
    if (!entity) return mesh;
    for (TEntity* child : entity->child_list) {
        if (auto* m = dynamic_cast<TMesh*>(child)) {
            // The child's matrix is already its world matrix, so the parent's is not multiplied
            // in.
            m->TransformMesh(m->mat);
            m->AddMesh(mesh);
        }
        // Runs for children that are not meshes too, so a mesh below a pivot or bone is still
        // collected.
        CollapseChildren(child, mesh);
    }
    return mesh;
}
