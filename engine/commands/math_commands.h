// Commands of the math library.
#pragma once

#include "engine/math/box.h"
#include "engine/math/matrix.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

// The yaw and pitch that turn an entity's forward direction onto (x, y, z).
float VectorYaw(float x, float y, float z);
float VectorPitch(float x, float y, float z);
