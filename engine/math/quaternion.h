// TQuaternion: conversions and interpolation of rotations given as
// quaternions (w, x, y, z).
//
// The class functions take and return plain components; bone animation and
// the model reader rely on the exact matrix layout QuatToMat writes.
#pragma once

class TMatrix;

class TQuaternion {
public:
    float w = 0, x = 0, y = 0, z = 0;

    // Writes the rotation into the 3 x 3 part of mat and grid[3][3] = 1; the
    // translation and grid[0..2][3] are left, then every element closer to 0
    // than 0.0001 is snapped to 0. The components are not normalised.
    static void QuatToMat(float w, float x, float y, float z, TMatrix& mat);
    // mat := the rotation (w, x, y, z) placed at (px, py, pz), unscaled: the
    // local matrix of a posed bone or of a model node before its scale.
    static void PoseToMat(float w, float x, float y, float z, float px, float py, float pz,
                          TMatrix& mat);

    // The entity angles (pitch, yaw, roll in degrees) of the rotation.
    static void QuatToEuler(float w, float x, float y, float z,
                            float& pitch, float& yaw, float& roll);
    // The same angles read from a rotation QuatToMat or PoseToMat wrote, for
    // a caller that has the matrix already.
    static void RotationToEuler(const TMatrix& rotation, float& pitch, float& yaw, float& roll);

    // Spherical interpolation from q1 (t = 0) to q2 (t = 1) along the shorter
    // arc. Returns 1 when the two were treated as equal (q1 is written), else 0.
    static int Slerp(float w1, float x1, float y1, float z1,
                     float w2, float x2, float y2, float z2,
                     float& w, float& x, float& y, float& z, float t);
};
