// Trigonometry in degrees and the square root, as the engine uses them.
//
// Angles everywhere in the engine are degrees. The work is done in double
// precision; callers store the results as floats.
#pragma once

#include <cmath>

inline constexpr double kDegreesPerRadian = 57.295779513082320876798154814105;

inline double SinDegrees(double a) { return std::sin(a / kDegreesPerRadian); }
inline double CosDegrees(double a) { return std::cos(a / kDegreesPerRadian); }
inline double TanDegrees(double a) { return std::tan(a / kDegreesPerRadian); }
inline double AsinDegrees(double v) { return std::asin(v) * kDegreesPerRadian; }
inline double AcosDegrees(double v) { return std::acos(v) * kDegreesPerRadian; }
// y first, as in atan2.
inline double Atan2Degrees(double y, double x) { return std::atan2(y, x) * kDegreesPerRadian; }
inline double SquareRoot(double v) { return std::sqrt(v); }
