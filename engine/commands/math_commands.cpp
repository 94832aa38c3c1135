/*
 * Hands both angle calculations to TVector's static functions and keeps no state.
 */
#include "engine/commands/math_commands.h"

#include "engine/math/vector.h"

float VectorYaw(float x, float y, float z) { return TVector::VectorYaw(x, y, z); }
float VectorPitch(float x, float y, float z) { return TVector::VectorPitch(x, y, z); }
