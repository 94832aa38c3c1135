#include "engine/animation/bone_animation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/math/quaternion.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/bone.h"
#include "engine/scene/entity_kind.h"

// ---- TAnimationKeys ----

void TAnimationKeys::SetFrames(int n) {
    frames = n;
    const size_t size = static_cast<size_t>(n) + 1;
    flags.assign(size, 0);
    for (std::vector<float>* a : {&px, &py, &pz, &sx, &sy, &sz, &qw, &qx, &qy, &qz})
        a->assign(size, 0.0f);
}

bool TAnimationKeys::HasKey(int frame, int kind) const {
    return frame >= 0 && static_cast<size_t>(frame) < flags.size() && (flags[frame] & kind) != 0;
}

TAnimationKeys* TAnimationKeys::Copy() const {
    auto* copy = new TAnimationKeys;
    copy->frames = frames;
    copy->flags = flags;
    copy->px = px, copy->py = py, copy->pz = pz;
    copy->sx = sx, copy->sy = sy, copy->sz = sz;
    copy->qw = qw, copy->qx = qx, copy->qy = qy, copy->qz = qz;
    return copy;
}

namespace {

struct Pose {
    float x = 0, y = 0, z = 0;
    float w = 0, qx = 0, qy = 0, qz = 0;
};

// Frames are read only where the arrays hold them; a frame outside holds no key.
bool Has(const TAnimationKeys* keys, int frame, int kind) {
    return keys && keys->HasKey(frame, kind);
}

// The last frame of `keys` (-1 without keys): frames beyond it hold no key,
// so a search may jump over them without changing what it finds.
int LastKeyFrame(const TAnimationKeys* keys) {
    return keys ? static_cast<int>(keys->flags.size()) - 1 : -1;
}

// The nearest key of `kind` at or before frame f, going back to first and
// then wrapping once to last; found = false after the second wrap. Frames
// are counted wide so that ranges reaching the int limits cannot overflow.
int PreviousKey(const TAnimationKeys* keys, int kind, int f, int first, int last, bool& found) {
    const long long top = LastKeyFrame(keys);
    long long i = f;
    int wraps = 0;
    found = false;
    for (;;) {
        if (i > top && i > first) i = std::max<long long>(top, first);  // no key up there
        if (i < 0 && i > first) i = first;                               // nor down here
        if (Has(keys, static_cast<int>(i), kind)) {
            found = true;
            return static_cast<int>(i);
        }
        if (i <= first) {
            i = static_cast<long long>(last) + 1;
            if (++wraps == 2) return 0;
        }
        --i;
    }
}

// The nearest key of `kind` after frame f, going up to last and then wrapping
// to first; found = false after the second wrap.
int NextKey(const TAnimationKeys* keys, int kind, int f, int first, int last, bool& found) {
    const long long top = LastKeyFrame(keys);
    long long i = f;
    int wraps = 0;
    found = false;
    for (;;) {
        if (i >= top && i < last) i = last;                                  // no key up there
        if (i < -1 && i < last) i = std::min<long long>(-1, last);          // nor down here
        if (++i > last) {
            i = first;
            ++wraps;
        }
        if (Has(keys, static_cast<int>(i), kind)) {
            found = true;
            return static_cast<int>(i);
        }
        if (wraps == 2) return 0;
    }
}

// The first key of `kind` in first..last (only first is tried when the range
// is empty).
bool FirstKey(const TAnimationKeys* keys, int kind, int first, int last, int& frame) {
    if (first > last) {
        frame = first;
        return Has(keys, first, kind);
    }
    const int from = std::max(first, 0);
    const int to = std::min(last, LastKeyFrame(keys));
    for (int i = from; i <= to; ++i) {
        if (Has(keys, i, kind)) {
            frame = i;
            return true;
        }
    }
    return false;
}

// The keys of one kind around a frame: a at or before it (found by
// PreviousKey), b after it (by NextKey).
struct KeyPair {
    int a = 0, b = 0;
    bool found_a = false, found_b = false;
};

// Both kinds' key pairs around frame f, as PreviousKey and NextKey find
// them, for the common case of a range inside the keys with f in it: the
// frames are read straight from the flags, both kinds in the same pass, and
// each frame of first..last is looked at once at most in each direction
// (the part after the wrap covers only what the part before did not). False
// when the case does not apply.
bool KeysAround(const TAnimationKeys* keys, int f, int first, int last, KeyPair& pos,
                KeyPair& rot) {
    if (!keys || first < 0 || f < first || f > last ||
        static_cast<size_t>(last) >= keys->flags.size())
        return false;
    constexpr int kBoth = TAnimationKeys::kPosition | TAnimationKeys::kRotation;
    const int* flags = keys->flags.data();
    auto take = [&](int i, int& wanted, bool before) {
        const int got = flags[i] & wanted;
        if (got == 0) return;
        KeyPair* pairs[2] = {&pos, &rot};
        const int kinds[2] = {TAnimationKeys::kPosition, TAnimationKeys::kRotation};
        for (int k = 0; k < 2; ++k) {
            if (!(got & kinds[k])) continue;
            if (before) pairs[k]->a = i, pairs[k]->found_a = true;
            else pairs[k]->b = i, pairs[k]->found_b = true;
        }
        wanted &= ~got;
    };
    pos = rot = KeyPair{};
    int wanted = kBoth;
    for (int i = f; i >= first && wanted; --i) take(i, wanted, true);
    for (int i = last; i > f && wanted; --i) take(i, wanted, true);  // after the wrap
    // A kind with no key in first..last has none for either search.
    wanted = (pos.found_a ? TAnimationKeys::kPosition : 0) |
             (rot.found_a ? TAnimationKeys::kRotation : 0);
    for (int i = f + 1; i <= last && wanted; ++i) take(i, wanted, false);
    for (int i = first; i <= f && wanted; ++i) take(i, wanted, false);  // after the wrap
    return true;
}

void FindKeysAround(const TAnimationKeys* keys, int f, int first, int last, KeyPair& pos,
                    KeyPair& rot) {
    if (KeysAround(keys, f, first, last, pos, rot)) return;
    pos.a = PreviousKey(keys, TAnimationKeys::kPosition, f, first, last, pos.found_a);
    pos.b = NextKey(keys, TAnimationKeys::kPosition, f, first, last, pos.found_b);
    rot.a = PreviousKey(keys, TAnimationKeys::kRotation, f, first, last, rot.found_a);
    rot.b = NextKey(keys, TAnimationKeys::kRotation, f, first, last, rot.found_b);
}

// Four floats worked on at once; the lanes round exactly as single floats
// do one by one.
typedef float Lanes __attribute__((vector_size(16)));

// The pose of `bone` at time t in first..last (t already clamped, f = its frame).
Pose SamplePose(const TBone& bone, float t, int f, int first, int last) {
    const TAnimationKeys* k = bone.keys.get();
    Pose p;
    KeyPair pos, rot;
    FindKeysAround(k, f, first, last, pos, rot);

    if (!pos.found_a || !pos.found_b) {
        p.x = bone.n_px, p.y = bone.n_py, p.z = bone.n_pz;
    } else {
        const int a = pos.a, b = pos.b;
        const float d1 = t - static_cast<float>(a);
        const float d2 = static_cast<float>(b) - t;
        const float s = d1 + d2;
        if (s == 0) {
            p.x = k->px[a], p.y = k->py[a], p.z = k->pz[a];
        } else {
            // The three components side by side: one division for all.
            const Lanes from = {k->px[a], k->py[a], k->pz[a], 0};
            const Lanes to = {k->px[b], k->py[b], k->pz[b], 0};
            const Lanes at = from + (to - from) / s * d1;
            p.x = at[0], p.y = at[1], p.z = at[2];
        }
    }

    if (!rot.found_a || !rot.found_b) {
        p.w = bone.n_qw, p.qx = bone.n_qx, p.qy = bone.n_qy, p.qz = bone.n_qz;
    } else {
        const int a = rot.a, b = rot.b;
        const float d1 = t - static_cast<float>(a);
        const float d2 = static_cast<float>(b) - t;
        const float s = d1 + d2;
        if (s == 0) {
            p.w = k->qw[a], p.qx = k->qx[a], p.qy = k->qy[a], p.qz = k->qz[a];
        } else {
            TQuaternion::Slerp(k->qw[a], k->qx[a], k->qy[a], k->qz[a], k->qw[b], k->qx[b],
                               k->qy[b], k->qz[b], p.w, p.qx, p.qy, p.qz, d1 * (1.0f / s));
        }
    }
    return p;
}

// The runs of a bone's bytes that posing reads or writes, first and last
// byte: the hierarchy, world matrix and local pose; the rest pose, keys,
// matrices and sampled pose. The names, collision and playback fields
// between them are not touched.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
constexpr size_t kPosedBytes[][2] = {
    {0, offsetof(TBone, rz) + sizeof(float) - 1},
    {offsetof(TBone, n_px), sizeof(TBone) - 1},
};
#pragma GCC diagnostic pop

// With many skeletons the bones are seldom cached: asking for the lines
// posing needs all at once lets the misses overlap instead of coming one by
// one as the pose is built.
void PrefetchPosedLines(const TBone* bone) {
    const uintptr_t p = reinterpret_cast<uintptr_t>(bone);
    for (const auto& run : kPosedBytes) {
        const uintptr_t last = (p + run[1]) & ~uintptr_t{63};
        for (uintptr_t line = (p + run[0]) & ~uintptr_t{63}; line <= last; line += 64)
            __builtin_prefetch(reinterpret_cast<const void*>(line), 1);
    }
}

// Marks every bone of the mesh as waiting for this posing and returns the
// pass's number (never 0).
unsigned BeginPosing(const TMesh& mesh) {
    static unsigned pass = 0;
    if (++pass == 0) ++pass;
    for (TBone* bone : mesh.bones) {
        if (!bone) continue;
        PrefetchPosedLines(bone);
        bone->waiting_pass = pass;
    }
    return pass;
}

// Moves what hangs on a posed bone, as UpdateChildren would, but for child
// bones this pass has still to pose: their posing rebuilds them from
// scratch and then moves what hangs on them, so refreshing them here would
// only be overwritten.
void RefreshAttached(TBone& bone, unsigned pass) {
    for (TEntity::EntityLink* l = bone.child_list.FirstLink(); l; l = l->NextLink()) {
        TEntity* child = l->Value();
        TBone* child_bone = AsBone(child);
        if (child_bone && child_bone->waiting_pass == pass) continue;
        child->mat.Overwrite(bone.mat);
        child->UpdateMat(0);
        TEntity::UpdateChildren(child);
    }
}

// Rebuilds the bone's local pose, world matrix, mesh-space pose and skinning
// matrix from position (x, y, z) and rotation q, then moves what hangs on it.
void PoseBone(TBone& bone, const Pose& p, unsigned pass) {
    bone.waiting_pass = 0;
    TQuaternion::PoseToMat(p.w, p.qx, p.qy, p.qz, p.x, p.y, p.z, bone.mat);

    float pitch, yaw, roll;
    TQuaternion::RotationToEuler(bone.mat, pitch, yaw, roll);  // QuatToEuler of p, unbuilt again
    bone.rx = -pitch;
    bone.ry = yaw;
    bone.rz = roll;
    bone.px = p.x;
    bone.py = p.y;
    bone.pz = p.z;

    bone.mat2 = bone.mat;
    if (bone.parent) {
        TMatrix::Product(bone.parent->mat, bone.mat, bone.mat);
        if (TBone* up = AsBone(bone.parent)) TMatrix::Product(up->mat2, bone.mat2, bone.mat2);
    }
    TMatrix::Product(bone.mat2, bone.inv_mat, bone.tform_mat);
    if (!bone.child_list.IsEmpty()) RefreshAttached(bone, pass);
}

TMesh* BoneAnimated(TEntity* ent) {
    TMesh* mesh = ent ? AsMesh(ent) : nullptr;
    return mesh && mesh->anim != 0 ? mesh : nullptr;
}

Lanes Column(const TMatrix& m, int c) {
    Lanes l;
    std::memcpy(&l, m.grid[c], sizeof l);
    return l;
}

// m . v, the affine transform in column-major order, in lanes 0 to 2: lane r
// is ((m[0][r] x + m[1][r] y) + m[2][r] z) + m[3][r], summed in that order.
inline Lanes Transform(const TMatrix& m, const float* v) {
    return ((Column(m, 0) * v[0] + Column(m, 1) * v[1]) + Column(m, 2) * v[2]) + Column(m, 3);
}

}  // namespace

// ---- TAnimation ----

int TAnimation::AnimateMesh(TEntity* ent, float t, int first, int last) {
    TMesh* mesh = BoneAnimated(ent);
    if (!mesh) return 0;
    mesh->anim_render = 1;
    if (t > static_cast<float>(last)) t = static_cast<float>(last);
    if (t < static_cast<float>(first) || std::isnan(t)) t = static_cast<float>(first);
    const int f = static_cast<int>(t);

    const unsigned pass = BeginPosing(*mesh);
    for (TBone* bone : mesh->bones) {
        if (!bone) continue;
        const Pose p = SamplePose(*bone, t, f, first, last);
        bone->kx = p.x, bone->ky = p.y, bone->kz = p.z;
        bone->kqw = p.w, bone->kqx = p.qx, bone->kqy = p.qy, bone->kqz = p.qz;
        PoseBone(*bone, p, pass);
    }
    return VertexDeform(mesh);
}

int TAnimation::AnimateMesh2(TEntity* ent, float blend, int first, int last) {
    TMesh* mesh = BoneAnimated(ent);
    if (!mesh) return 0;
    mesh->anim_render = 1;
    const float s = blend + (1.0f - blend);

    const unsigned pass = BeginPosing(*mesh);
    for (TBone* bone : mesh->bones) {
        if (!bone) continue;
        const TAnimationKeys* k = bone->keys.get();
        Pose p;
        int i;
        if (!FirstKey(k, TAnimationKeys::kPosition, first, last, i)) {
            p.x = bone->n_px, p.y = bone->n_py, p.z = bone->n_pz;
        } else if (s == 0) {
            p.x = bone->kx, p.y = bone->ky, p.z = bone->kz;
        } else {
            p.x = bone->kx + (k->px[i] - bone->kx) / s * blend;
            p.y = bone->ky + (k->py[i] - bone->ky) / s * blend;
            p.z = bone->kz + (k->pz[i] - bone->kz) / s * blend;
        }
        if (!FirstKey(k, TAnimationKeys::kRotation, first, last, i)) {
            p.w = bone->n_qw, p.qx = bone->n_qx, p.qy = bone->n_qy, p.qz = bone->n_qz;
        } else if (s == 0) {
            p.w = bone->kqw, p.qx = bone->kqx, p.qy = bone->kqy, p.qz = bone->kqz;
        } else {
            TQuaternion::Slerp(bone->kqw, bone->kqx, bone->kqy, bone->kqz, k->qw[i], k->qx[i],
                               k->qy[i], k->qz[i], p.w, p.qx, p.qy, p.qz, blend * (1.0f / s));
        }
        PoseBone(*bone, p, pass);
    }
    return VertexDeform(mesh);
}

int TAnimation::VertexDeform(TMesh* mesh) {
    if (!mesh) return 0;
    const std::vector<TBone*>& bones = mesh->bones;
    // The skinning matrix of every bone number, null for no bone (0 or a
    // place the skeleton leaves empty); kept between calls, so a frame
    // allocates nothing once the largest skeleton has been seen.
    static auto* const kept = new std::vector<const TMatrix*>;
    std::vector<const TMatrix*>& matrices = *kept;
    matrices.assign(bones.size() + 1, nullptr);
    for (size_t n = 1; n <= bones.size(); ++n)
        if (bones[n - 1]) matrices[n] = &bones[n - 1]->tform_mat;
    const TMatrix* const* table = matrices.data();
    const unsigned last_number = static_cast<unsigned>(bones.size());
    // Null also for a number outside the skeleton.
    auto matrix_of = [table, last_number](int n) -> const TMatrix* {
        return static_cast<unsigned>(n) <= last_number ? table[n] : nullptr;
    };

    TList<TSurface>::Link* base_link = mesh->surf_list->FirstLink();
    for (TList<TSurface>::Link* l = mesh->anim_surf_list.FirstLink(); l && base_link;
         l = l->NextLink(), base_link = base_link->NextLink()) {
        TSurface& copy = *l->Value();
        const TSurface& base = *base_link->Value();
        const TSurface& skin = copy.WeightsHolder();
        copy.reset_vbo |= TSurface::kVboCoords;

        size_t n = static_cast<size_t>(std::max(copy.no_verts, 0));
        n = std::min({n, copy.vert_coords.size() / 3, base.vert_coords.size() / 3,
                      skin.vert_bone1_no.size(), skin.vert_bone2_no.size(),
                      skin.vert_bone3_no.size(), skin.vert_bone4_no.size(),
                      skin.vert_weight1.size(), skin.vert_weight2.size(),
                      skin.vert_weight3.size(), skin.vert_weight4.size()});
        const int* numbers[4] = {skin.vert_bone1_no.data(), skin.vert_bone2_no.data(),
                                 skin.vert_bone3_no.data(), skin.vert_bone4_no.data()};
        const float* weights[4] = {skin.vert_weight1.data(), skin.vert_weight2.data(),
                                   skin.vert_weight3.data(), skin.vert_weight4.data()};
        for (size_t i = 0; i < n; ++i) {
            const TMatrix* m = matrix_of(numbers[0][i]);
            if (!m) continue;
            const float* v = &base.vert_coords[3 * i];
            Lanes sum = {0, 0, 0, 0};
            for (int slot = 0; slot < 4 && m; ++slot) {
                sum += Transform(*m, v) * weights[slot][i];
                m = slot < 3 ? matrix_of(numbers[slot + 1][i]) : nullptr;
            }
            float* out = &copy.vert_coords[3 * i];
            out[0] = sum[0], out[1] = sum[1], out[2] = sum[2];
        }
    }
    return 0;
}

int TAnimation::NormaliseWeights(TMesh* mesh) {
    if (!mesh) return 0;
    for (TSurface* copy : mesh->anim_surf_list) {
        // Shared weights are rescaled where they are held; a second pass over
        // them finds every sum at 1 already.
        TSurface* s = &copy->WeightsHolder();
        const size_t n = std::min({static_cast<size_t>(std::max(s->no_verts, 0)),
                                   s->vert_weight1.size(), s->vert_weight2.size(),
                                   s->vert_weight3.size(), s->vert_weight4.size()});
        for (size_t i = 0; i < n; ++i) {
            const float sum = ((s->vert_weight1[i] + s->vert_weight2[i]) + s->vert_weight3[i]) +
                              s->vert_weight4[i];
            if (sum >= 0.99f && sum <= 1.01f) continue;  // NaN falls through
            const float k = sum == 0 ? 1.0f : 1.0f / sum;
            s->vert_weight1[i] *= k;
            s->vert_weight2[i] *= k;
            s->vert_weight3[i] *= k;
            s->vert_weight4[i] *= k;
        }
    }
    return 0;
}
