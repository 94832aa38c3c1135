#include "engine/loaders/b3d_model.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "engine/animation/bone_animation.h"
#include "engine/material/brush.h"
#include "engine/material/texture.h"
#include "engine/math/quaternion.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/smooth_normals.h"
#include "engine/mesh/surface.h"
#include "engine/scene/bone.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/stream.h"

namespace {

// A tag's four bytes as one little-endian number, so that telling whether
// bytes begin a chunk is one load and a few compares.
constexpr uint32_t TagCode(const char* t) {
    return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 |
           uint32_t(uint8_t(t[3])) << 24;
}

// The nine chunk tags the reader knows.
bool IsTagCode(uint32_t code) {
    switch (code) {
        case TagCode("TEXS"): case TagCode("BRUS"): case TagCode("NODE"):
        case TagCode("ANIM"): case TagCode("MESH"): case TagCode("VRTS"):
        case TagCode("TRIS"): case TagCode("BONE"): case TagCode("KEYS"):
            return true;
        default:
            return false;
    }
}

uint32_t LoadCode(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Whether the stream's next four bytes begin a recognised chunk.
bool AtTag(const TStream& s) {
    const unsigned char* p = s.PeekBytes(4);
    return p && IsTagCode(LoadCode(p));
}
constexpr int kMaxLevels = 100;
// Limits that no real model comes near; they keep a few bytes of a broken
// or hostile file from asking for gigabytes.
constexpr int kMaxFrames = 1 << 20;
constexpr long long kMaxKeyEntries = 1LL << 22;  // frames + 1, summed over all bones
constexpr long long kSurfaceVertexSlack = 65536;  // beyond 4 x the vertices read
constexpr double kDegreesPerRadian = 57.29577951308232;

// The working directory, set back when the read ends however it ends.
class WorkingDirectoryGuard {
public:
    WorkingDirectoryGuard() : saved_(WorkingDirectory()) {}
    // chdir itself: a destructor must not allocate, since it may run while
    // memory has run out.
    ~WorkingDirectoryGuard() {
        if (!saved_.empty()) (void)::chdir(saved_.c_str());
    }
    WorkingDirectoryGuard(const WorkingDirectoryGuard&) = delete;
    WorkingDirectoryGuard& operator=(const WorkingDirectoryGuard&) = delete;

private:
    std::string saved_;
};

// The four strongest bones of one vertex, strongest first.
struct VertexBones {
    int no[4] = {0, 0, 0, 0};
    float w[4] = {0, 0, 0, 0};

    // Takes the pair in by falling weight; a weight no greater than the
    // weakest kept one (0 or less included) is dropped.
    void Insert(int bone, float weight) {
        for (int slot = 0; slot < 4; ++slot) {
            if (weight > w[slot]) {
                for (int k = 3; k > slot; --k) no[k] = no[k - 1], w[k] = w[k - 1];
                no[slot] = bone;
                w[slot] = weight;
                return;
            }
        }
    }
};

struct NodeFields {
    std::string name;
    float x = 0, y = 0, z = 0;
    float sx = 0, sy = 0, sz = 0;
    float w = 0, qx = 0, qy = 0, qz = 0;
};

class B3DReader {
public:
    B3DReader(const std::string& file, TEntity* parent) : file_(file), parent_(parent) {}

    TEntity* Read();
    // Every entity of the file's top level in the order made, the root first.
    std::vector<Ref<TEntity>> TopLevel() const;
    // Takes everything the read made out of the engine's lists again.
    void FreeAll();

private:
    [[noreturn]] void Fail(const std::string& why) const {
        ThrowRuntimeException("Invalid b3d file '" + file_ + "': " + why);
    }
    long long Left() const { return static_cast<long long>(in_->Size()) - in_->Pos(); }
    void Need(long long bytes, const char* what) const {
        if (bytes > Left()) Fail(std::string("truncated ") + what);
    }
    // True while the current chunk has records left: the next bytes do not
    // begin a recognised tag and the stream goes on.
    bool MoreRecords() const { return !in_->Eof() && !AtTag(*in_); }
    // Moves past bytes that begin no recognised tag, to the next place one
    // begins or to the end: what skipping them one at a time comes to.
    void SkipToTag();
    std::string NextTag() const { return TModel::ReadTag(in_.get()); }
    std::string ReadString() {
        TStream* s = in_.get();
        return TModel::b3dReadString(s);
    }

    void Walk();
    void Nest(int size);

    void ReadTEXS();
    void ReadBRUS();
    void ReadNODE();
    void ReadMESH();
    void ReadVRTS();
    void ReadTexCoordSet(int per_set);
    void ReadTRIS();
    void ReadANIM();
    void ReadBONE();
    void ReadKEYS();

    TMesh* MakeMesh();
    void TakeNodeTransform(TEntity& ent) const;
    void Attach(TEntity& ent, bool may_take_parent_argument);
    void FinishSurface();
    void SmoothChain();
    void ListBone(TBone* bone);
    void FlushWeights();
    TBrush* BrushAt(int id) const {
        return id >= 0 && static_cast<size_t>(id) < brushes_.size() ? brushes_[id].get() : nullptr;
    }

    const std::string file_;
    TEntity* const parent_;
    Ref<TStream> in_;

    std::array<long long, kMaxLevels> node_end_{};
    int level_ = -1;
    std::vector<Ref<TTexture>> textures_;
    std::vector<Ref<TBrush>> brushes_;
    std::string tag_, prev_tag_;

    std::vector<Ref<TEntity>> made_;  // every entity made, in order
    TEntity* root_ = nullptr;
    TEntity* last_entity_ = nullptr;
    TEntity* chunk_parent_ = nullptr;
    TMesh* mesh_ = nullptr;
    NodeFields node_;

    Ref<TSurface> scratch_;  // the last VRTS list, in stored form
    int vrts_flags_ = 0;
    float nx_ = 0, ny_ = 0, nz_ = 0;
    float red_ = 0, green_ = 0, blue_ = 0, alpha_ = 0;
    float uvw_[3] = {0, 0, 0};
    long long vertices_read_ = 0;
    long long surface_vertices_ = 0;

    TSurface* surface_ = nullptr;  // receiving the triangles of TRIS
    std::vector<int> pending_tris_;  // its triangles, absolute vertex ids
    std::vector<TSurface*> chain_;  // surfaces of the current run of TRIS chunks
    int mesh_brush_id_ = 0;
    int tri_brush_id_ = 0;

    TBone* bone_ = nullptr;       // the bone whose KEYS may follow
    int bone_count_ = 0;
    int frames_ = 0;
    long long key_entries_ = 0;

    // Skin weights of the current mesh by vertex id, written into its skinned
    // copies once the mesh is done: every copy that holds a vertex receives
    // the same weights, so they are gathered once per vertex.
    std::vector<VertexBones> weights_;
    bool weights_dirty_ = false;
};

TEntity* B3DReader::Read() {
    try {
        std::string why;
        in_ = OpenBinaryStream("littleendian::" + file_, 1, 0, &why);
        if (!in_ && why == "cannot be opened") ThrowRuntimeException("File not found");
        if (!in_) ThrowRuntimeException("Cannot read b3d file '" + file_ + "': " + why);

        WorkingDirectoryGuard cwd;
        const size_t slash = file_.find_last_of("\\/");
        const std::string folder = slash == std::string::npos ? "" : file_.substr(0, slash);
        if (!folder.empty()) SetWorkingDirectory(folder);

        tag_ = NextTag();
        if (tag_ != "BB3D" || in_->Size() < 12) ThrowRuntimeException("Invalid b3d file");
        in_->ReadInt();
        in_->ReadInt();
        const int version = in_->ReadInt();
        if (version / 100 > 0) ThrowRuntimeException("Invalid b3d file version");

        Walk();
        FlushWeights();
    } catch (...) {
        FreeAll();
        throw;
    }
    in_->Close();
    return root_;
}

void B3DReader::SkipToTag() {
    const size_t left = in_->BytesLeft();
    const unsigned char* p = in_->PeekBytes(left);
    size_t skip = 1;
    while (skip + 4 <= left && !IsTagCode(LoadCode(p + skip))) ++skip;
    in_->Seek(skip + 4 <= left ? in_->Pos() + static_cast<int>(skip) : in_->Size());
}

void B3DReader::Walk() {
    do {
        if (!AtTag(*in_)) {
            tag_.clear();
            SkipToTag();
            continue;
        }
        const std::string tag = NextTag();
        prev_tag_ = tag_;
        tag_ = tag;
        in_->ReadInt();
        const int size = in_->ReadInt();
        if (tag_ == "NODE") Nest(size);

        if (tag_ == "TEXS") ReadTEXS();
        else if (tag_ == "BRUS") ReadBRUS();
        else if (tag_ == "NODE") ReadNODE();
        else if (tag_ == "MESH") ReadMESH();
        else if (tag_ == "VRTS") ReadVRTS();
        else if (tag_ == "TRIS") ReadTRIS();
        else if (tag_ == "ANIM") ReadANIM();
        else if (tag_ == "BONE") ReadBONE();
        else if (tag_ == "KEYS") ReadKEYS();
    } while (!in_->Eof());
}

void B3DReader::Nest(int size) {
    const int before = level_;
    const long long pos = in_->Pos();
    ++level_;
    while (level_ > 0 && pos - node_end_[level_ - 1] >= 8) --level_;
    if (level_ >= kMaxLevels) Fail("nodes nested deeper than 100 levels");
    node_end_[level_] = pos + size;

    if (level_ > before) {
        chunk_parent_ = level_ > 0 ? last_entity_ : nullptr;
    } else if (level_ < before) {
        // The parent at this level is reached from the root along last
        // children; a node that made no entity of its own shortens that
        // path, and the deepest entity on it is taken.
        TEntity* e = level_ == 0 ? nullptr : root_;
        for (int k = 1; e && k < level_; ++k) {
            TEntity* child = e->child_list.Last();
            if (!child) break;
            e = child;
        }
        chunk_parent_ = e;
    }
}

// ---- chunks ----

void B3DReader::ReadTEXS() {
    while (MoreRecords()) {
        const std::string name = ReadString();
        Need(28, "TEXS record");
        int flags = in_->ReadInt();
        const int blend = in_->ReadInt();
        const float x = in_->ReadFloat(), y = in_->ReadFloat();
        const float sx = in_->ReadFloat(), sy = in_->ReadFloat();
        const float rotation = in_->ReadFloat();

        Ref<TTexture> settings = new TTexture;
        settings->blend = blend;
        settings->coords = (flags & 0x10000) ? 1 : 0;
        flags &= ~0x10000;
        settings->u_pos = x;
        settings->v_pos = y;
        settings->u_scale = sx;
        settings->v_scale = sy;
        settings->angle = static_cast<float>(rotation * kDegreesPerRadian);
        textures_.emplace_back(TTexture::LoadTexture(name, flags, settings));
    }
}

void B3DReader::ReadBRUS() {
    Need(4, "BRUS chunk");
    const int n = in_->ReadInt();
    if (n < 0) Fail("BRUS with a negative texture count");
    while (MoreRecords()) {
        const std::string name = ReadString();
        Need(28 + 4LL * n, "BRUS record");
        Ref<TBrush> brush = TBrush::CreateBrush(255, 255, 255);
        brush->no_texs = std::min(n, TBrush::kMaxTextures);
        brush->name = name;
        brush->red = in_->ReadFloat();
        brush->green = in_->ReadFloat();
        brush->blue = in_->ReadFloat();
        brush->alpha = in_->ReadFloat();
        brush->shine = in_->ReadFloat();
        brush->blend = in_->ReadInt();
        brush->fx = in_->ReadInt();
        for (int i = 0; i < n; ++i) {
            const int id = in_->ReadInt();
            if (i >= TBrush::kMaxTextures) continue;  // the brush has no slot for it
            brush->tex[i] = id >= 0 && static_cast<size_t>(id) < textures_.size()
                                ? textures_[id].get()
                                : nullptr;
        }
        brushes_.push_back(brush);
    }
}

void B3DReader::ReadNODE() {
    node_.name = ReadString();
    Need(40, "NODE chunk");
    node_.x = in_->ReadFloat(), node_.y = in_->ReadFloat(), node_.z = in_->ReadFloat();
    node_.sx = in_->ReadFloat(), node_.sy = in_->ReadFloat(), node_.sz = in_->ReadFloat();
    node_.w = in_->ReadFloat(), node_.qx = in_->ReadFloat();
    node_.qy = in_->ReadFloat(), node_.qz = in_->ReadFloat();
    // A node with no MESH or BONE of its own is kept as an empty mesh, so the
    // hierarchy below it keeps its place and transform.
    const std::string next = NextTag();
    if (next == "NODE" || next == "ANIM") MakeMesh();
}

void B3DReader::ReadMESH() {
    Need(4, "MESH chunk");
    mesh_brush_id_ = in_->ReadInt();
    FlushWeights();
    mesh_ = MakeMesh();
    weights_.clear();
}

void B3DReader::ReadVRTS() {
    Need(12, "VRTS chunk");
    vrts_flags_ = in_->ReadInt();
    const int sets = in_->ReadInt();
    const int per_set = in_->ReadInt();
    if (sets < 0 || per_set < 0) Fail("VRTS with a negative texture-coordinate count");
    // Two counts near the int limit would make a record size past 64 bits;
    // one past any file's size is enough to have the first record refused.
    constexpr long long kPastAnyFile = 1LL << 50;
    const long long uv_bytes = per_set != 0 && sets > kPastAnyFile / 4 / per_set
                                   ? kPastAnyFile
                                   : 4LL * sets * per_set;
    const long long record =
        12 + ((vrts_flags_ & 1) ? 12 : 0) + ((vrts_flags_ & 2) ? 16 : 0) + uv_bytes;
    // The records run to the next tag: counted first, so the list's arrays
    // are sized once and filled in place.
    const long long left = static_cast<long long>(in_->BytesLeft());
    const unsigned char* at = in_->PeekBytes(static_cast<size_t>(left));
    long long records = 0;
    for (long long off = 0; off < left; off += record, ++records) {
        if (left - off >= 4 && IsTagCode(LoadCode(at + off))) break;
        if (record > left - off) break;  // cut short: read up to it, then refused
    }
    const bool cut = records * record < left && !(left - records * record >= 4 &&
                                                  IsTagCode(LoadCode(at + records * record)));
    scratch_ = new TSurface;
    TSurface& s = *scratch_;
    s.ResizeForCounts(static_cast<int>(records), 0);
    for (long long v = 0; v < records; ++v) {
        const float x = in_->ReadFloat(), y = in_->ReadFloat(), z = in_->ReadFloat();
        if (vrts_flags_ & 1) nx_ = in_->ReadFloat(), ny_ = in_->ReadFloat(), nz_ = in_->ReadFloat();
        if (vrts_flags_ & 2) {
            red_ = in_->ReadFloat(), green_ = in_->ReadFloat();
            blue_ = in_->ReadFloat(), alpha_ = in_->ReadFloat();
        }
        float* c = &s.vert_coords[3 * v];
        c[0] = x, c[1] = y, c[2] = -z;
        // A list without colours keeps opaque white. Colours go through 0..255
        // as VertexColor takes them.
        if (vrts_flags_ & 2) {
            float* col = &s.vert_col[4 * v];
            col[0] = red_ * 255 / 255.0f, col[1] = green_ * 255 / 255.0f;
            col[2] = blue_ * 255 / 255.0f, col[3] = alpha_;
        }
        float* n = &s.vert_norm[3 * v];
        n[0] = nx_, n[1] = ny_, n[2] = -nz_;
        for (int set = 0; set < std::min(sets, 2); ++set) {
            ReadTexCoordSet(per_set);
            float* t = &(set == 0 ? s.vert_tex_coords0 : s.vert_tex_coords1)[2 * v];
            t[0] = uvw_[0], t[1] = uvw_[1];
        }
        // Later sets are dropped; of them only the last leaves its values as
        // the ones read last. Jumped over rather than walked: a list may name
        // two billion sets of no components.
        if (sets > 2 && per_set > 0) {
            in_->Seek(in_->Pos() + static_cast<int>(4LL * per_set * (sets - 3)));
            ReadTexCoordSet(per_set);
        }
        ++vertices_read_;
    }
    if (cut) Fail("truncated VRTS record");
}

// One texture-coordinate set of `per_set` components (the record's size is
// checked): the first three are u, v and w, the rest are jumped over.
void B3DReader::ReadTexCoordSet(int per_set) {
    const int kept = std::min(per_set, 3);
    for (int c = 0; c < kept; ++c) uvw_[c] = in_->ReadFloat();
    if (per_set > kept) in_->Seek(in_->Pos() + 4 * (per_set - kept));
}

void B3DReader::ReadTRIS() {
    Need(4, "TRIS chunk");
    if (!mesh_) Fail("TRIS before any MESH");
    const int brush_id = in_->ReadInt();
    const bool same_surface = prev_tag_ == "TRIS" && brush_id == tri_brush_id_ && surface_;
    tri_brush_id_ = brush_id;
    if (!same_surface) {
        if (prev_tag_ == "TRIS") FinishSurface();
        else chain_.clear();
        surface_ = mesh_->CreateSurface(nullptr);
        pending_tris_.clear();
        chain_.push_back(surface_);
    }

    if (!scratch_) scratch_ = new TSurface;  // no VRTS yet: a list without vertices
    const int verts = scratch_->no_verts;
    while (MoreRecords()) {
        Need(12, "TRIS record");
        const int a = in_->ReadInt(), b = in_->ReadInt(), c = in_->ReadInt();
        for (int id : {a, b, c}) {
            if (id < 0 || id >= verts)
                Fail("TRIS names vertex " + std::to_string(id) + " of a list of " +
                     std::to_string(verts));
            surface_->vmin = std::min(surface_->vmin, id);
            surface_->vmax = std::max(surface_->vmax, id);
        }
        pending_tris_.insert(pending_tris_.end(), {a, b, c});
    }

    if (mesh_brush_id_ != -1) mesh_->PaintEntity(BrushAt(mesh_brush_id_));
    if (tri_brush_id_ != -1) surface_->PaintSurface(BrushAt(tri_brush_id_));
    if (NextTag() != "TRIS") {
        FinishSurface();
        if (!(vrts_flags_ & 1)) SmoothChain();
    }
}

// Gives the current surface the part of the vertex list its triangles use
// (all of it when it has none) and its triangles rebased onto that part.
void B3DReader::FinishSurface() {
    TSurface* s = surface_;
    if (!s) return;
    surface_ = nullptr;
    const TSurface& from = *scratch_;

    int first = 0, count = from.no_verts;
    if (!pending_tris_.empty()) {
        first = s->vmin;
        count = s->vmax - s->vmin + 1;
        if (count > TSurface::kMaxIndexedVertices)
            Fail("one surface's triangles span " + std::to_string(count) +
                 " vertices; 65,536 can be indexed");
    }
    surface_vertices_ += count;
    if (surface_vertices_ > 4 * vertices_read_ + kSurfaceVertexSlack)
        Fail("surfaces copy far more vertices than the file holds");

    auto slice = [&](const std::vector<float>& src, int per, std::vector<float>& dest) {
        const size_t begin = static_cast<size_t>(first) * per;
        const size_t end = begin + static_cast<size_t>(count) * per;
        dest.assign(src.begin() + static_cast<std::ptrdiff_t>(std::min(begin, src.size())),
                    src.begin() + static_cast<std::ptrdiff_t>(std::min(end, src.size())));
        dest.resize(end - begin, 0.0f);
    };
    slice(from.vert_coords, 3, s->vert_coords);
    slice(from.vert_norm, 3, s->vert_norm);
    slice(from.vert_col, 4, s->vert_col);
    slice(from.vert_tex_coords0, 2, s->vert_tex_coords0);
    slice(from.vert_tex_coords1, 2, s->vert_tex_coords1);
    s->no_verts = count;
    s->vert_array_size = std::max(count, 1);
    // Every id lies in first .. first + count - 1, within 16 bits: stored
    // as AddTriangle stores them, corners reversed.
    const size_t tris = pending_tris_.size() / 3;
    s->tris.resize(3 * tris);
    for (size_t i = 0; i < tris; ++i) {
        s->tris[3 * i] = static_cast<uint16_t>(pending_tris_[3 * i + 2] - first);
        s->tris[3 * i + 1] = static_cast<uint16_t>(pending_tris_[3 * i + 1] - first);
        s->tris[3 * i + 2] = static_cast<uint16_t>(pending_tris_[3 * i] - first);
    }
    s->no_tris = static_cast<int>(tris);
    s->tri_array_size = std::max(s->no_tris, 1);
    pending_tris_.clear();
    s->reset_vbo = -1;
}

// Smooth normals for the surfaces of a vertex list that carried none.
void B3DReader::SmoothChain() {
    for (TSurface* s : chain_) {
        c_smooth_normals(s->no_tris, s->no_verts, s->tris.data(), s->vert_coords.data(),
                         s->vert_norm.data());
        s->reset_vbo |= TSurface::kVboNormals;
    }
    chain_.clear();
}

void B3DReader::ReadANIM() {
    Need(12, "ANIM chunk");
    in_->ReadInt();
    const int frames = in_->ReadInt();
    in_->ReadFloat();
    if (frames < 0 || frames > kMaxFrames)
        Fail("ANIM frame count " + std::to_string(frames) + " outside 0 to " +
             std::to_string(kMaxFrames));
    frames_ = frames;
    if (!mesh_) return;

    FlushWeights();
    mesh_->anim = 1;
    mesh_->anim_seqs_first[0] = 0;
    mesh_->anim_seqs_last[0] = frames;
    // One skinned copy per surface; surfaces that already have one keep it,
    // so copies and surfaces stay paired by position.
    int have = mesh_->anim_surf_list.Count(), place = 0;
    size_t table = weights_.size();
    for (TSurface* s : *mesh_->surf_list) {
        if (s->vmin <= s->vmax) table = std::max(table, static_cast<size_t>(s->vmax) + 1);
        if (place++ < have) continue;
        Ref<TSurface> copy = new TSurface;
        copy->no_verts = s->no_verts;
        copy->vert_coords.assign(s->vert_coords.begin(),
                                 s->vert_coords.begin() +
                                     std::min(s->vert_coords.size(),
                                              static_cast<size_t>(s->no_verts) * 3));
        copy->vmin = s->vmin;
        copy->vmax = s->vmax;
        const size_t n = static_cast<size_t>(s->no_verts) + 1;
        for (std::vector<int>* a : {&copy->vert_bone1_no, &copy->vert_bone2_no,
                                    &copy->vert_bone3_no, &copy->vert_bone4_no})
            a->assign(n, 0);
        for (std::vector<float>* a : {&copy->vert_weight1, &copy->vert_weight2,
                                      &copy->vert_weight3, &copy->vert_weight4})
            a->assign(n, 0.0f);
        mesh_->anim_surf_list.AddLast(copy);
    }
    weights_.resize(table);
}

void B3DReader::ReadBONE() {
    Ref<TBone> bone = new TBone;
    made_.push_back(bone.get());
    ++bone_count_;
    while (MoreRecords()) {
        Need(8, "BONE record");
        const int id = in_->ReadInt();
        const float weight = in_->ReadFloat();
        if (mesh_ && id >= 0 && static_cast<size_t>(id) < weights_.size()) {
            weights_[id].Insert(bone_count_, weight);
            weights_dirty_ = true;
        }
    }

    bone->class_name = "Bone";
    TakeNodeTransform(*bone);
    bone->n_px = bone->px, bone->n_py = bone->py, bone->n_pz = bone->pz;
    bone->n_sx = bone->sx, bone->n_sy = bone->sy, bone->n_sz = bone->sz;
    bone->n_rx = bone->rx, bone->n_ry = bone->ry, bone->n_rz = bone->rz;
    bone->n_qw = -node_.w, bone->n_qx = node_.qx, bone->n_qy = node_.qy, bone->n_qz = -node_.qz;
    key_entries_ += static_cast<long long>(frames_) + 1;
    if (key_entries_ > kMaxKeyEntries) Fail("more animation keys than bones x frames can hold");
    Ref<TAnimationKeys> keys = new TAnimationKeys;
    keys->SetFrames(frames_);
    bone->keys = keys;
    Attach(*bone, false);

    TMatrix bind;
    TQuaternion::PoseToMat(bone->n_qw, bone->n_qx, bone->n_qy, bone->n_qz, bone->n_px,
                           bone->n_py, bone->n_pz, bind);
    if (dynamic_cast<TBone*>(bone->parent)) {
        TMatrix m = bone->parent->mat;
        m.Multiply(bind);
        bind = m;
    }
    bone->mat = bind;
    bone->inv_mat = bind.Inverse();

    if (NextTag() == "KEYS") bone_ = bone.get();
    else ListBone(bone.get());
}

void B3DReader::ReadKEYS() {
    Need(4, "KEYS chunk");
    const int flags = in_->ReadInt();
    const long long record = 4 + ((flags & 1) ? 12 : 0) + ((flags & 2) ? 12 : 0) +
                             ((flags & 4) ? 16 : 0);
    // Keys belong to the bone right before them; keys of a node without a
    // bone have nowhere to go.
    TAnimationKeys* keys = bone_ ? bone_->OwnKeys() : nullptr;
    while (MoreRecords()) {
        Need(record, "KEYS record");
        const int frame = in_->ReadInt();
        float p[3] = {0, 0, 0}, s[3] = {0, 0, 0}, q[4] = {0, 0, 0, 0};
        if (flags & 1) p[0] = in_->ReadFloat(), p[1] = in_->ReadFloat(), p[2] = in_->ReadFloat();
        if (flags & 2) s[0] = in_->ReadFloat(), s[1] = in_->ReadFloat(), s[2] = in_->ReadFloat();
        if (flags & 4) {
            q[0] = in_->ReadFloat(), q[1] = in_->ReadFloat();
            q[2] = in_->ReadFloat(), q[3] = in_->ReadFloat();
        }
        // A frame past the animation's length has no place in the keys.
        if (!keys || frame < 0 || frame > keys->frames) continue;
        keys->flags[frame] |= flags;
        if (flags & 1) keys->px[frame] = p[0], keys->py[frame] = p[1], keys->pz[frame] = -p[2];
        if (flags & 2) keys->sx[frame] = s[0], keys->sy[frame] = s[1], keys->sz[frame] = s[2];
        if (flags & 4) {
            keys->qw[frame] = -q[0], keys->qx[frame] = q[1];
            keys->qy[frame] = q[2], keys->qz[frame] = -q[3];
        }
    }
    if (bone_ && NextTag() != "KEYS") {
        ListBone(bone_);
        bone_ = nullptr;
    }
}

// ---- entities ----

void B3DReader::TakeNodeTransform(TEntity& ent) const {
    ent.name = node_.name;
    ent.px = node_.x, ent.py = node_.y, ent.pz = -node_.z;
    ent.sx = node_.sx, ent.sy = node_.sy, ent.sz = node_.sz;
    ent.qw = node_.w, ent.qx = node_.qx, ent.qy = node_.qy, ent.qz = node_.qz;
    // The angles of the same rotation the matrices are built from, so that a
    // later transform change (which rebuilds the matrix from the angles)
    // keeps the model's orientation.
    float pitch, yaw, roll;
    TQuaternion::QuatToEuler(-node_.w, node_.qx, node_.qy, -node_.qz, pitch, yaw, roll);
    ent.rx = -pitch;
    ent.ry = yaw;
    ent.rz = roll;
}

void B3DReader::Attach(TEntity& ent, bool may_take_parent_argument) {
    if (!root_) root_ = &ent;
    if (root_ == &ent) {
        if (may_take_parent_argument) ent.AddParent(parent_);
    } else if (level_ > 0 && chunk_parent_) {
        ent.AddParent(chunk_parent_);
    }
}

TMesh* B3DReader::MakeMesh() {
    Ref<TMesh> mesh = new TMesh;
    made_.push_back(mesh.get());
    mesh->class_name = "Mesh";
    TakeNodeTransform(*mesh);
    mesh->EntityListAdd(TEntity::entity_list);
    last_entity_ = mesh.get();
    Attach(*mesh, true);

    TMatrix local;
    TQuaternion::PoseToMat(-node_.w, node_.qx, node_.qy, -node_.qz, mesh->px, mesh->py, mesh->pz,
                           local);
    local.Scale(mesh->sx, mesh->sy, mesh->sz);
    if (mesh->parent) {
        mesh->mat = mesh->parent->mat;
        mesh->mat.Multiply(local);
    } else {
        mesh->mat = local;
    }
    return mesh.get();
}

void B3DReader::ListBone(TBone* bone) {
    bone->EntityListAdd(TEntity::entity_list);
    if (mesh_) {
        mesh_->bones.resize(std::max(mesh_->bones.size(), static_cast<size_t>(bone_count_)));
        mesh_->bones[bone_count_ - 1] = bone;
    }
    last_entity_ = bone;
}

void B3DReader::FlushWeights() {
    if (!mesh_ || !weights_dirty_) return;
    weights_dirty_ = false;
    for (TSurface* copy : mesh_->anim_surf_list) {
        if (copy->vmin > copy->vmax) continue;  // no triangles: no vertex of it is named
        const size_t n = std::min(static_cast<size_t>(copy->no_verts), copy->vert_bone1_no.size());
        for (size_t i = 0; i < n; ++i) {
            const size_t id = static_cast<size_t>(copy->vmin) + i;
            if (id >= weights_.size()) break;
            const VertexBones& v = weights_[id];
            copy->vert_bone1_no[i] = v.no[0], copy->vert_weight1[i] = v.w[0];
            copy->vert_bone2_no[i] = v.no[1], copy->vert_weight2[i] = v.w[1];
            copy->vert_bone3_no[i] = v.no[2], copy->vert_weight3[i] = v.w[2];
            copy->vert_bone4_no[i] = v.no[3], copy->vert_weight4[i] = v.w[3];
        }
    }
}

std::vector<Ref<TEntity>> B3DReader::TopLevel() const {
    std::vector<Ref<TEntity>> tops;
    for (const Ref<TEntity>& e : made_)
        if (e.get() == root_ || !e->parent) tops.push_back(e);
    return tops;
}

// Freeing an entity frees what hangs below it; what is left (entities at
// the top level, bones whose parent was never listed) goes in creation order.
void B3DReader::FreeAll() {
    for (const Ref<TEntity>& e : made_) {
        const bool listed = e->link && e->link->Listed();
        if (listed || e->parent) e->FreeEntity();
    }
    // Bones still listed had a listed parent when their turn came.
    for (const Ref<TEntity>& e : made_)
        if (e->link && e->link->Listed()) e->TEntity::FreeEntity();
}

}  // namespace

// ---- TModel ----

namespace {

// Runs the part of a read that may allocate; memory running out frees what
// the read made and becomes an error naming the file.
template <class Step>
auto OutOfMemoryFails(B3DReader& reader, const std::string& file, Step step) {
    try {
        return step();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    reader.FreeAll();
    ThrowRuntimeException("Invalid b3d file '" + file + "': out of memory");
}

}  // namespace

std::vector<Ref<TEntity>> TModel::LoadB3DTopLevel(const std::string& file, TEntity* parent) {
    B3DReader reader(file, parent);
    return OutOfMemoryFails(reader, file, [&] {
        reader.Read();
        return reader.TopLevel();
    });
}

TMesh* TModel::LoadAnimB3D(const std::string& file, TEntity* parent) {
    B3DReader reader(file, parent);
    return OutOfMemoryFails(reader, file, [&]() -> TMesh* {
        TEntity* root = reader.Read();
        if (auto* mesh = dynamic_cast<TMesh*>(root)) return mesh;
        // Nobody could reach a skeleton without its mesh: nothing of it stays.
        reader.FreeAll();
        LogToDebugger("LoadAnimMesh: '" + file + "' " +
                      (root ? "has a bone at its root, not a mesh" : "holds no mesh or bone") +
                      "; nothing is kept");
        return nullptr;
    });
}

int TModel::TrimVerts(TSurface*& surf) {
    if (!surf || surf->no_tris <= 0) return 0;
    TSurface& s = *surf;
    const int vmin = s.vmin, vmax = s.vmax;
    const size_t tri_entries = static_cast<size_t>(s.no_tris) * 3;
    if (vmin < 0 || vmin > vmax || tri_entries > s.tris.size()) return 0;
    const size_t end = static_cast<size_t>(vmax) + 1;
    if (s.vert_coords.size() < end * 3 || s.vert_norm.size() < end * 3 ||
        s.vert_col.size() < end * 4 || s.vert_tex_coords0.size() < end * 2 ||
        s.vert_tex_coords1.size() < end * 2)
        return 0;
    for (size_t i = 0; i < tri_entries; ++i)
        if (s.tris[i] < vmin || s.tris[i] > vmax) return 0;

    auto cut = [&](std::vector<float>& a, int per) {
        a.erase(a.begin() + static_cast<std::ptrdiff_t>(end * per), a.end());
        a.erase(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(vmin) * per));
    };
    cut(s.vert_coords, 3);
    cut(s.vert_norm, 3);
    cut(s.vert_col, 4);
    cut(s.vert_tex_coords0, 2);
    cut(s.vert_tex_coords1, 2);
    for (size_t i = 0; i < tri_entries; ++i) s.tris[i] = static_cast<uint16_t>(s.tris[i] - vmin);
    s.no_verts = vmax - vmin + 1;
    s.reset_vbo = -1;
    return 0;
}

std::string TModel::b3dReadString(TStream*& stream) {
    if (!stream) return "";
    const size_t left = stream->BytesLeft();
    const auto* p = reinterpret_cast<const char*>(stream->PeekBytes(left));
    if (!p) return "";
    const auto* end = static_cast<const char*>(std::memchr(p, 0, left));
    const size_t length = end ? static_cast<size_t>(end - p) : left;
    std::string text(p, length);
    stream->Seek(stream->Pos() + static_cast<int>(length + (end ? 1 : 0)));
    return text;
}

std::string TModel::ReadTag(TStream* stream) {
    if (!stream) return "";
    const int pos = stream->Pos();
    std::string tag = stream->ReadString(4);
    stream->Seek(pos);
    return tag;
}

int TModel::NewTag(const std::string& tag) {
    return tag.size() == 4 && IsTagCode(TagCode(tag.c_str())) ? 1 : 0;
}
