/*
 * Measures the arithmetic and the memory that the copies' animation needs. TimeAngleWork first
 * repeats playback's choice of frame and keys for each bone and stores the resulting rotations and
 * interpolation inputs in two flat vectors. Only then does it time the conversion and slerp calls
 * over them, so the key search stays out of the figure. BytesEachCopyOwns stands apart from this
 * and adds up object sizes without asking the heap.
 */
#include "bench/animation/anim_floor.h"

#include <cmath>

#include "bench/animation/anim_runs.h"
#include "engine/animation/bone_animation.h"
#include "engine/animation/sequences.h"
#include "engine/material/brush.h"
#include "engine/math/matrix.h"
#include "engine/math/quaternion.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/surface.h"
#include "engine/scene/bone.h"

namespace bench {

namespace {

// Both quaternions are in w, x, y, z order; t is the weight of b against a.
struct SlerpInput {
    float a[4], b[4];
    float t;
};

// The nearest rotation key at or before f going down to first, then from
// last down; and the nearest after f going up to last, then from first up:
// the pair playback interpolates between (-1 for none).
void RotationKeysAround(const TAnimationKeys& keys, int f, int first, int last, int& a, int& b) {
    const auto has = [&keys](int i) { return keys.HasKey(i, TAnimationKeys::kRotation); };
    a = b = -1;
    for (int i = f; i >= first && a < 0; --i)
        if (has(i)) a = i;
    // Runs only when nothing was found from f down, and stops above f, so no frame is tried twice.
    // With keys at 2 and 8 in the range 0 to 10, f = 9 gives a = 8 and b wraps round to 2; with a
    // single key a and b are the same.
    for (int i = last; i > f && a < 0; --i)
        if (has(i)) a = i;
    for (int i = f + 1; i <= last && b < 0; ++i)
        if (has(i)) b = i;
    for (int i = first; i <= f && b < 0; ++i)
        if (has(i)) b = i;
}

}  // namespace

AngleWork TimeAngleWork(const std::vector<TMesh*>& copies, int runs) {
    std::vector<TMatrix> rotations;
    std::vector<SlerpInput> slerps;
    for (TMesh* copy : copies) {
        if (copy->anim_mode == 0 || copy->anim_trans > 0) continue;  // not a plain step
        int first, last;
        SequenceFrames(copy, copy->anim_seq, first, last);
        float t = copy->anim_time;
        if (t > static_cast<float>(last)) t = static_cast<float>(last);
        // NaN fails both comparisons, so it needs its own test; casting it to int below would be
        // undefined.
        if (t < static_cast<float>(first) || std::isnan(t)) t = static_cast<float>(first);
        const int f = static_cast<int>(t);
        for (TBone* bone : copy->bones) {
            if (!bone) continue;
            // A bone without keys, or with one rotation key only, keeps this pose and still adds a
            // conversion.
            float q[4] = {bone->n_qw, bone->n_qx, bone->n_qy, bone->n_qz};
            int a = -1, b = -1;
            if (const TAnimationKeys* keys = bone->keys.get())
                RotationKeysAround(*keys, f, first, last, a, b);
            if (a >= 0 && b >= 0 && a != b) {
                const TAnimationKeys& k = *bone->keys;
                // d1 + d2 is b - a, which the test above keeps from being zero: keys 10 and 14 at
                // t = 11 give 1 * (1 / 4) = 0.25.
                const float d1 = t - static_cast<float>(a), d2 = static_cast<float>(b) - t;
                SlerpInput in = {{k.qw[a], k.qx[a], k.qy[a], k.qz[a]},
                                 {k.qw[b], k.qx[b], k.qy[b], k.qz[b]},
                                 d1 * (1.0f / (d1 + d2))};
                // Only interpolations between keys that differ reach the trigonometry.
                if (TQuaternion::Slerp(in.a[0], in.a[1], in.a[2], in.a[3], in.b[0], in.b[1],
                                       in.b[2], in.b[3], q[0], q[1], q[2], q[3], in.t) == 0)
                    slerps.push_back(in);
            }
            TMatrix m;
            TQuaternion::PoseToMat(q[0], q[1], q[2], q[3], 0, 0, 0, m);
            rotations.push_back(m);
        }
    }

    // Volatile, so the store of the sum must happen and the compiler cannot drop the timed
    // arithmetic as unused.
    volatile float sink = 0;
    AngleWork work;
    work.conversions = static_cast<int>(rotations.size());
    work.slerps = static_cast<int>(slerps.size());
    work.micros = MedianMicros(runs, [&] {
        float sum = 0;
        for (const TMatrix& m : rotations) {
            float pitch, yaw, roll;
            TQuaternion::RotationToEuler(m, pitch, yaw, roll);
            sum += pitch + yaw + roll;
        }
        for (const SlerpInput& in : slerps) {
            float w, x, y, z;
            TQuaternion::Slerp(in.a[0], in.a[1], in.a[2], in.a[3], in.b[0], in.b[1], in.b[2],
                               in.b[3], w, x, y, z, in.t);
            sum += w + x + y + z;
        }
        sink = sum;
    }, true);
    return work;
}

size_t BytesEachCopyOwns(const TMesh& copy) {
    // Each entity: its object, its brush and its two sequence arrays.
    auto entity = [](const TEntity& e, size_t object) {
        return object + sizeof(TBrush) +
               (e.anim_seqs_first.size() + e.anim_seqs_last.size()) * sizeof(int);
    };
    size_t bytes = entity(copy, sizeof(TMesh)) + sizeof(TEntity::EntityLink);  // its place in entity_list
    for (const TBone* bone : copy.bones) {
        if (!bone) continue;
        // A bone also has a place in entity_list and one in its parent's child list.
        bytes += entity(*bone, sizeof(TBone)) + 2 * sizeof(TEntity::EntityLink);
    }
    // An empty slot added no bone above but still takes up its pointer here.
    bytes += copy.bones.size() * sizeof(TBone*);
    for (const TList<TSurface>::Link* l = copy.anim_surf_list.FirstLink(); l; l = l->NextLink())
        bytes += sizeof(TSurface) + sizeof(TBrush) + sizeof(TList<TSurface>::Link) +
                 l->Value()->vert_coords.size() * sizeof(float);
    return bytes;
}

}  // namespace bench
