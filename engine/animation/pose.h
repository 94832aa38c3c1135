// The one place sequence playback reaches bone animation.
#pragma once

#include "engine/forward.h"

// TAnimation::AnimateMesh: poses a bone-animated mesh at frame time t within
// first..last; does nothing for other entities.
void PoseSequence(TEntity* ent, float t, int first, int last);
// TAnimation::AnimateMesh2: blends from the last sampled pose towards the
// first keys of first..last.
void BlendSequence(TEntity* ent, float blend, int first, int last);
