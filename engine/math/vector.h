// TVector: a three-component vector of floats.
//
// A value type: every operation that gives a vector returns a new one and
// leaves its operands alone, except Normalize and SetLength, which change the
// vector they are called on.
#pragma once

class TVector {
public:
    float x = 0, y = 0, z = 0;

    TVector() = default;
    TVector(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static TVector Create(float x, float y, float z) { return TVector(x, y, z); }
    TVector Copy() const { return *this; }

    TVector Add(const TVector& v) const { return TVector(x + v.x, y + v.y, z + v.z); }
    TVector Subtract(const TVector& v) const { return TVector(x - v.x, y - v.y, z - v.z); }
    TVector Multiply(float s) const { return TVector(x * s, y * s, z * s); }
    TVector Divide(float s) const { return TVector(x / s, y / s, z / s); }
    float Dot(const TVector& v) const { return x * v.x + y * v.y + z * v.z; }
    TVector Cross(const TVector& v) const {
        return TVector(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
    }

    int Normalize();
    float Length() const;
    float SquaredLength() const { return x * x + y * y + z * z; }
    float SetLength(float len);

    // 1, -1 or 0, deciding on x, then y, then z.
    int Compare(const TVector& other) const;

    // The yaw and pitch that turn an entity's forward direction (+z) onto the
    // vector given in user coordinates.
    static float VectorYaw(float x, float y, float z);
    static float VectorPitch(float x, float y, float z);
};
