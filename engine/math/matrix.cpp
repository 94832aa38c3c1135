#include "engine/math/matrix.h"

#include "engine/math/degrees.h"

int TMatrix::LoadIdentity() {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) grid[i][j] = (i == j) ? 1.0f : 0.0f;
    return 0;
}

int TMatrix::Overwrite(const TMatrix& m) {
    if (&m != this)
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) grid[i][j] = m.grid[i][j];
    return 0;
}

TMatrix TMatrix::Inverse() const {
    TMatrix r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.grid[i][j] = grid[j][i];
    r.grid[0][3] = r.grid[1][3] = r.grid[2][3] = 0.0f;
    r.grid[3][3] = 1.0f;
    for (int i = 0; i < 3; ++i)
        r.grid[3][i] = -(grid[3][0] * grid[i][0] + grid[3][1] * grid[i][1] + grid[3][2] * grid[i][2]);
    return r;
}

int TMatrix::Multiply(const TMatrix& m) {
    // Every sum is formed before any is stored, so m may be this matrix.
    // Each element is widened once; the sums are added in the order k = 0..3
    // from 0.0, so the results are those of the plain triple loop.
    double a[4][3];
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 3; ++j) a[k][j] = grid[k][j];
    float out[4][3];
    for (int i = 0; i < 4; ++i) {
        const double b[4] = {m.grid[i][0], m.grid[i][1], m.grid[i][2], m.grid[i][3]};
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += a[k][j] * b[k];
            out[i][j] = static_cast<float>(sum);
        }
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) grid[i][j] = out[i][j];
    return 0;
}

int TMatrix::Translate(float x, float y, float z) {
    for (int j = 0; j < 3; ++j) grid[3][j] += x * grid[0][j] + y * grid[1][j] + z * grid[2][j];
    return 0;
}

int TMatrix::Scale(float x, float y, float z) {
    for (int j = 0; j < 3; ++j) {
        grid[0][j] *= x;
        grid[1][j] *= y;
        grid[2][j] *= z;
    }
    return 0;
}

int TMatrix::Rotate(float pitch, float yaw, float roll) {
    RotateYaw(yaw);
    RotatePitch(pitch);
    RotateRoll(roll);
    return 0;
}

namespace {
// Turns columns a and b within their plane: a' = c a + s b, b' = -s a + c b.
void TurnColumns(float (&a)[4], float (&b)[4], double angle) {
    const double c = CosDegrees(angle), s = SinDegrees(angle);
    for (int j = 0; j < 3; ++j) {
        const double av = a[j], bv = b[j];
        a[j] = static_cast<float>(c * av + s * bv);
        b[j] = static_cast<float>(-s * av + c * bv);
    }
}
}  // namespace

int TMatrix::RotatePitch(float a) {
    TurnColumns(grid[1], grid[2], a);
    return 0;
}

int TMatrix::RotateYaw(float a) {
    // C0' = cos a C0 - sin a C2, C2' = sin a C0 + cos a C2: the same turn of
    // (C2, C0).
    TurnColumns(grid[2], grid[0], a);
    return 0;
}

int TMatrix::RotateRoll(float a) {
    TurnColumns(grid[0], grid[1], a);
    return 0;
}
