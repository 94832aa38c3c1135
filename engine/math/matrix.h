// TMatrix: a 4 x 4 float matrix in OpenGL's column-major layout.
//
// grid[c][r] is row r of column c, so &grid[0][0] is exactly what
// glLoadMatrixf takes. Columns 0..2 are the transformed axes, the translation
// is grid[3][0..2]. Points are column vectors (p' = M p), and every transform
// operation multiplies on the right, so the operation applied last acts on
// points first. Angles are degrees.
//
// A new matrix is all zero, not the identity: call LoadIdentity.
#pragma once

class TMatrix {
public:
    float grid[4][4] = {};

    int LoadIdentity();
    TMatrix Copy() const { return *this; }
    int Overwrite(const TMatrix& m);

    // The rigid-body inverse: right only when the 3 x 3 part is orthonormal
    // (rotation and translation, no scale or shear).
    TMatrix Inverse() const;

    // this := this x m; m may be this matrix itself. The bottom row is kept.
    int Multiply(const TMatrix& m);
    // out := a x b, with a's bottom row: the same floats as out = a followed
    // by out.Multiply(b), without the copies. out may be a or b.
    static void Product(const TMatrix& a, const TMatrix& b, TMatrix& out);

    int Translate(float x, float y, float z);
    int Scale(float x, float y, float z);
    // this := this x Ry(yaw) x Rx(pitch) x Rz(roll).
    int Rotate(float pitch, float yaw, float roll);
    int RotatePitch(float a);
    int RotateYaw(float a);
    int RotateRoll(float a);

    const float* Data() const { return &grid[0][0]; }
};
