#include "engine/animation/pose.h"

// BONE-ANIMATION CALL SITE: until engine/animation/bone_animation.h lands
// the posing does nothing, which is what it does for entities without bones.
#if __has_include("engine/animation/bone_animation.h")
#include "engine/animation/bone_animation.h"
#define NORRIX_HAVE_BONE_ANIMATION 1
#endif

void PoseSequence([[maybe_unused]] TEntity* ent, [[maybe_unused]] float t,
                  [[maybe_unused]] int first, [[maybe_unused]] int last) {
#ifdef NORRIX_HAVE_BONE_ANIMATION
    TAnimation::AnimateMesh(ent, t, first, last);
#endif
}

void BlendSequence([[maybe_unused]] TEntity* ent, [[maybe_unused]] float blend,
                   [[maybe_unused]] int first, [[maybe_unused]] int last) {
#ifdef NORRIX_HAVE_BONE_ANIMATION
    TAnimation::AnimateMesh2(ent, blend, first, last);
#endif
}
