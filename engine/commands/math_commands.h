// Commands of the math library.
#pragma once

#include "engine/math/box.h"
#include "engine/math/matrix.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

float VectorYaw(float x, float y, float z);
// The pitch of that turn.
float VectorPitch(float x, float y, float z);
