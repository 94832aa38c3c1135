// A 64-bit digest of everything a model reader leaves in a mesh: the
// hierarchy with its transforms, every surface's counted entries, brushes,
// skinned copies, bones with their keys and MD2 keyframes. Two reads digest
// equal only when they made the same values bit for bit, so a test can pin
// a reader's output to figures taken once from a trusted version.
//
// Arrays are digested up to the entries their counts need (capacity beyond
// them is no result); arrays a count does not bound (bone data, keys) whole.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/animation/bone_animation.h"
#include "engine/material/brush.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/surface.h"
#include "engine/scene/bone.h"

class ModelDigest {
public:
    uint64_t value() const { return h_; }

    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ULL;
    }
    void Int(int64_t v) { Bytes(&v, sizeof v); }
    void Float(float v) { Bytes(&v, sizeof v); }
    void Text(const std::string& s) {
        Int(static_cast<int64_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    template <class T>
    void Array(const std::vector<T>& a, size_t entries) {
        Int(static_cast<int64_t>(std::min(entries, a.size())));
        Bytes(a.data(), std::min(entries, a.size()) * sizeof(T));
    }
    template <class T>
    void Array(const std::vector<T>& a) { Array(a, a.size()); }

    void Brush(const TBrush* b) {
        Int(b != nullptr);
        if (!b) return;
        Int(b->no_texs);
        Text(b->name);
        for (float f : {b->red, b->green, b->blue, b->alpha, b->shine}) Float(f);
        Int(b->blend);
        Int(b->fx);
        for (int i = 0; i < TBrush::kMaxTextures; ++i) Int(b->tex[i] != nullptr);
    }

    void Surface(const TSurface& s) {
        Int(s.no_verts);
        Int(s.no_tris);
        const size_t v = static_cast<size_t>(std::max(s.no_verts, 0));
        Array(s.tris, static_cast<size_t>(std::max(s.no_tris, 0)) * 3);
        Array(s.vert_coords, 3 * v);
        Array(s.vert_norm, 3 * v);
        Array(s.vert_col, 4 * v);
        Array(s.vert_tex_coords0, 2 * v);
        Array(s.vert_tex_coords1, 2 * v);
        for (const auto* a : {&s.vert_bone1_no, &s.vert_bone2_no, &s.vert_bone3_no, &s.vert_bone4_no})
            Array(*a);
        for (const auto* a : {&s.vert_weight1, &s.vert_weight2, &s.vert_weight3, &s.vert_weight4})
            Array(*a);
        Int(s.vmin);
        Int(s.vmax);
        Brush(s.brush.get());
    }

    void Matrix(const TMatrix& m) { Bytes(m.grid, sizeof m.grid); }

    void Entity(const TEntity* e) {
        Int(e != nullptr);
        if (!e) return;
        Text(e->class_name);
        Text(e->name);
        for (float f : {e->px, e->py, e->pz, e->sx, e->sy, e->sz, e->rx, e->ry, e->rz, e->qw,
                        e->qx, e->qy, e->qz})
            Float(f);
        Matrix(e->mat);
        Brush(e->brush.get());
        Int(e->anim);
        Array(e->anim_seqs_first);
        Array(e->anim_seqs_last);
        Int(e->md2_framenumber);
        if (auto* m = dynamic_cast<const TMesh*>(e)) {
            Int(m->no_surfs);
            for (const TSurface* s : *m->surf_list) Surface(*s);
            for (const TSurface* s : m->anim_surf_list) Surface(*s);
            for (const TSurface* s : m->md2_surfaces) Surface(*s);
            Int(static_cast<int64_t>(m->bones.size()));
            for (const TBone* b : m->bones) Text(b ? b->name : "(none)");
        }
        if (auto* b = dynamic_cast<const TBone*>(e)) {
            for (float f : {b->n_px, b->n_py, b->n_pz, b->n_sx, b->n_sy, b->n_sz, b->n_rx, b->n_ry,
                            b->n_rz, b->n_qw, b->n_qx, b->n_qy, b->n_qz})
                Float(f);
            Matrix(b->inv_mat);
            Int(b->keys != nullptr);
            if (b->keys) {
                const TAnimationKeys& k = *b->keys;
                Int(k.frames);
                Array(k.flags);
                for (const auto* a : {&k.px, &k.py, &k.pz, &k.sx, &k.sy, &k.sz, &k.qw, &k.qx,
                                      &k.qy, &k.qz})
                    Array(*a);
            }
        }
        Int(static_cast<int64_t>(e->child_list.Count()));
        for (const TEntity* child : e->child_list) Entity(child);
    }

private:
    uint64_t h_ = 0xcbf29ce484222325ULL;
};

inline uint64_t DigestOf(const TEntity* e) {
    ModelDigest d;
    d.Entity(e);
    return d.value();
}
