/*
 * Passes sequence poses and transition blends straight on to TAnimation and drops the int results.
 */
#include "engine/animation/pose.h"

#include "engine/animation/bone_animation.h"

void PoseSequence(TEntity* ent, float t, int first, int last) {
    TAnimation::AnimateMesh(ent, t, first, last);
}

void BlendSequence(TEntity* ent, float blend, int first, int last) {
    TAnimation::AnimateMesh2(ent, blend, first, last);
}
