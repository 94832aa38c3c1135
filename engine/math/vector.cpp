/*
 * Measures and rescales vectors and reads yaw and pitch from directions. SetLength works through
 * Normalize, which divides by Length; squares are summed in double, so squaring a large float does
 * not overflow on the way.
 */
#include "engine/math/vector.h"

#include "engine/math/degrees.h"

int TVector::Normalize() {
    const double inv = 1.0 / static_cast<double>(Length());
    x = static_cast<float>(x * inv);
    y = static_cast<float>(y * inv);
    z = static_cast<float>(z * inv);
    return 0;
}

float TVector::Length() const {
    return static_cast<float>(SquareRoot(static_cast<double>(x) * x + static_cast<double>(y) * y +
                                         static_cast<double>(z) * z));
}

float TVector::SetLength(float len) {
    // Length 1 first, so the factor len becomes the length; a negative len also reverses the
    // direction.
    Normalize();
    x *= len;
    y *= len;
    z *= len;
    return 0.0f;
}

int TVector::Compare(const TVector& other) const {
    if (x - other.x > 0) return 1;
    if (other.x - x > 0) return -1;
    if (y - other.y > 0) return 1;
    if (other.y - y > 0) return -1;
    if (z - other.z > 0) return 1;
    if (other.z - z > 0) return -1;
    return 0;
}

float TVector::VectorYaw(float x, float /*y*/, float z) {
    return static_cast<float>(Atan2Degrees(-x, z));
}

float TVector::VectorPitch(float x, float y, float z) {
    const double horizontal = SquareRoot(static_cast<double>(x) * x + static_cast<double>(z) * z);
    // The angle from straight up, less 90: (0, 1, 0) gives -90, (0, -1, 0) gives 90.
    const float r = static_cast<float>(Atan2Degrees(horizontal, y) - 90.0);
    // A horizontal vector reads as exactly level despite rounding in atan2.
    if (r >= -0.0001f && r <= 0.0001f) return 0.0f;
    return r;
}
