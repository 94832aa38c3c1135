/*
 * Builds and changes transforms directly in grid. Translate, Scale and the rotations combine
 * columns and touch rows 0 to 2 only, so the bottom row stays as LoadIdentity or a copy set it.
 * Full products go to MatrixProduct.
 */
#include "engine/math/matrix.h"

#include "engine/math/degrees.h"
#include "engine/math/matrix_product.h"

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
    // The new translation is minus the old one dotted with each old axis. After a yaw of 90,
    // column 2 is (1, 0, 0), so translation (5, 0, 0) inverts to (0, 0, -5).
    for (int i = 0; i < 3; ++i)
        r.grid[3][i] = -(grid[3][0] * grid[i][0] + grid[3][1] * grid[i][1] + grid[3][2] * grid[i][2]);
    return r;
}

int TMatrix::Multiply(const TMatrix& m) {
    MatrixProduct(grid, m.grid, grid);
    return 0;
}

void TMatrix::Product(const TMatrix& a, const TMatrix& b, TMatrix& out) {
    MatrixProduct(a.grid, b.grid, out.grid);
}

int TMatrix::Translate(float x, float y, float z) {
    // Moves along the matrix's current axes: after Scale(2, 2, 2) on an identity, Translate(1, 0,
    // 0) moves by 2.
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
    // Each turn works on axes already turned by the previous one, so changing this order changes
    // the orientation.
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
        // Both old values are read first because b' still needs the old a.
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
