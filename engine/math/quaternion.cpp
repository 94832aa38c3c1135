#include "engine/math/quaternion.h"

#include <cmath>

#include "engine/math/degrees.h"
#include "engine/math/matrix.h"

namespace {

// Rounding noise would otherwise show up as tiny non-zero elements.
inline float Snapped(float v) { return (v > -0.0001f && v < 0.0001f) ? 0.0f : v; }

// The rotation part, laid out as the bone code expects (the transpose of the
// textbook matrix of (w, x, y, z)), before snapping.
void RotationOf(float w, float x, float y, float z, float r[3][3]) {
    r[0][0] = 1 - 2 * (y * y + z * z);
    r[0][1] = 2 * (x * y - w * z);
    r[0][2] = 2 * (x * z + w * y);
    r[1][0] = 2 * (x * y + w * z);
    r[1][1] = 1 - 2 * (x * x + z * z);
    r[1][2] = 2 * (y * z - w * x);
    r[2][0] = 2 * (x * z - w * y);
    r[2][1] = 2 * (y * z + w * x);
    r[2][2] = 1 - 2 * (x * x + y * y);
}

// Writes the rotation into m, sets grid[3][3] to 1 and snaps every element
// of m, the ones it did not write too.
void WriteRotation(float w, float x, float y, float z, TMatrix& m) {
    float r[3][3];
    RotationOf(w, x, y, z, r);
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < 3; ++j) m.grid[c][j] = r[c][j];
    m.grid[3][3] = 1;
    for (auto& column : m.grid)
        for (float& v : column) v = Snapped(v);
}

}  // namespace

void TQuaternion::QuatToMat(float w, float x, float y, float z, TMatrix& mat) {
    WriteRotation(w, x, y, z, mat);
}

void TQuaternion::PoseToMat(float w, float x, float y, float z, float px, float py, float pz,
                            TMatrix& mat) {
    // The identity's zeros and ones are what snapping leaves them, so only
    // the rotation is snapped.
    float r[3][3];
    RotationOf(w, x, y, z, r);
    for (int c = 0; c < 3; ++c) {
        for (int j = 0; j < 3; ++j) mat.grid[c][j] = Snapped(r[c][j]);
        mat.grid[c][3] = 0;
    }
    mat.grid[3][0] = px;
    mat.grid[3][1] = py;
    mat.grid[3][2] = pz;
    mat.grid[3][3] = 1;
}

void TQuaternion::QuatToEuler(float w, float x, float y, float z,
                              float& pitch, float& yaw, float& roll) {
    TMatrix m;
    WriteRotation(w, x, y, z, m);
    RotationToEuler(m, pitch, yaw, roll);
}

void TQuaternion::RotationToEuler(const TMatrix& rotation, float& pitch, float& yaw, float& roll) {
    const auto& g = rotation.grid;
    pitch = static_cast<float>(Atan2Degrees(g[2][1], SquareRoot(g[2][0] * g[2][0] + g[2][2] * g[2][2])));
    yaw = static_cast<float>(Atan2Degrees(g[2][0], g[2][2]));
    roll = static_cast<float>(Atan2Degrees(g[0][1], g[1][1]));
}

int TQuaternion::Slerp(float w1, float x1, float y1, float z1,
                       float w2, float x2, float y2, float z2,
                       float& w, float& x, float& y, float& z, float t) {
    if (std::fabs(w1 - w2) < 0.001f && std::fabs(x1 - x2) < 0.001f &&
        std::fabs(y1 - y2) < 0.001f && std::fabs(z1 - z2) < 0.001f) {
        w = w1;
        x = x1;
        y = y1;
        z = z1;
        return 1;
    }
    double c = static_cast<double>(w1) * w2 + static_cast<double>(x1) * x2 +
               static_cast<double>(y1) * y2 + static_cast<double>(z1) * z2;
    if (c <= 0) {  // take the shorter arc
        c = -c;
        w2 = -w2;
        x2 = -x2;
        y2 = -y2;
        z2 = -z2;
    }
    double k1, k2;
    if (1 - c > 0.0001) {
        const double omega = AcosDegrees(c);
        const double s = SinDegrees(omega);
        k1 = SinDegrees((1 - t) * omega) / s;
        k2 = SinDegrees(t * omega) / s;
    } else {  // nearly parallel: the sine ratio is unstable, go linear
        k1 = 1 - t;
        k2 = t;
    }
    w = static_cast<float>(k1 * w1 + k2 * w2);
    x = static_cast<float>(k1 * x1 + k2 * x2);
    y = static_cast<float>(k1 * y1 + k2 * y2);
    z = static_cast<float>(k1 * z1 + k2 * z2);
    return 0;
}
