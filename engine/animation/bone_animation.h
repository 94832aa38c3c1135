// Bone animation: posing a skeleton at a frame time and deforming the mesh's
// vertices by up to four weighted bones.
//
// Spaces: everything here works in the mesh's own space and in the stored
// form of surfaces (z negated). The base surfaces in surf_list keep the rest
// positions; each has a skinned copy in anim_surf_list (same order) that
// receives the deformed positions, and anim_render switches the draw to them.
//
// Keys are indexed by frame number 0..frames. A frame range first..last that
// reaches outside a bone's keys is safe: frames without a key simply hold
// none, so a bone with no key of a kind in range keeps its rest value.
#pragma once

#include <vector>

#include "engine/forward.h"

// One bone's keys. Only frames whose flags carry the matching bit hold a key
// of that kind (1 position, 2 scale, 4 rotation); the other entries are 0.
// Rotations are kept in the converted form QuatToMat turns into the bone's
// rotation in the engine's space; pz in stored form (negated).
class TAnimationKeys : public RefCounted {
public:
    static constexpr int kPosition = 1;
    static constexpr int kScale = 2;
    static constexpr int kRotation = 4;

    int frames = 0;  // the last frame; every array holds frames + 1 entries
    std::vector<int> flags = {0};
    std::vector<float> px = {0}, py = {0}, pz = {0};
    std::vector<float> sx = {0}, sy = {0}, sz = {0};
    std::vector<float> qw = {0}, qx = {0}, qy = {0}, qz = {0};

    // Resizes every array to frames + 1 zero entries.
    void SetFrames(int frames);
    // True when frame carries a key of this kind (false outside 0..frames).
    bool HasKey(int frame, int kind) const;
    // Same frames, independent arrays.
    TAnimationKeys* Copy() const;
};

class TAnimation {
public:
    // Poses every bone of a bone-animated mesh at frame time t, clamped to
    // first..last, interpolating between the keys around it (wrapping within
    // the range), then deforms the vertices. Anything else is left alone.
    static int AnimateMesh(TEntity* ent, float t, int first, int last);
    // Blends every bone from its last pose sampled by AnimateMesh (blend 0)
    // towards the first keys of first..last (blend 1), then deforms. The
    // starting pose is not changed, so each step of a transition blends from
    // the same pose.
    static int AnimateMesh2(TEntity* ent, float blend, int first, int last);
    // Writes the skinned copies' positions from the rest positions and the
    // bones' tform_mat; a vertex whose first bone number is 0 is left alone.
    static int VertexDeform(TMesh* mesh);
    // Rescales the four weights of each skinned vertex to sum 1 (for a
    // copied mesh, the weights it shares with the mesh it was copied from).
    static int NormaliseWeights(TMesh* mesh);
};
