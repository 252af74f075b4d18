#pragma once
// Plain 2D, 3D and 4D single-precision vectors. Z is up, +X forward, +Y left; angles are radians.
// '|' is the dot product and '^' the cross product.
//
// [SECTION] C2DVector, C2DIntVector
// [SECTION] C3DVector
// [SECTION] C4DVector

#include <cmath>

class CEulerRotation;
template <typename C, typename O> class CBaseString;

// [SECTION] C2DVector
class C2DVector
{
public:
    float X = 0.0f;
    float Y = 0.0f;

    constexpr C2DVector() = default;
    constexpr C2DVector(float x, float y) : X(x), Y(y) {}

    C2DVector operator+(C2DVector const& o) const { return C2DVector(X + o.X, Y + o.Y); }
    C2DVector operator-(C2DVector const& o) const { return C2DVector(X - o.X, Y - o.Y); }
    C2DVector operator-() const { return C2DVector(-X, -Y); }
    C2DVector operator*(float f) const { return C2DVector(X * f, Y * f); }
    C2DVector operator*(C2DVector const& o) const { return C2DVector(X * o.X, Y * o.Y); }
    // Divides each component (no reciprocal, no guard: a zero divisor gives infinities).
    C2DVector operator/(float f) const { return C2DVector(X / f, Y / f); }
    C2DVector& operator+=(C2DVector const& o) { X += o.X; Y += o.Y; return *this; }
    C2DVector& operator-=(C2DVector const& o) { X -= o.X; Y -= o.Y; return *this; }
    C2DVector& operator*=(float f) { X *= f; Y *= f; return *this; }
    C2DVector& operator/=(float f) { X /= f; Y /= f; return *this; }
    float operator|(C2DVector const& o) const { return X * o.X + Y * o.Y; }
    bool operator==(C2DVector const& o) const { return X == o.X && Y == o.Y; }
    bool operator!=(C2DVector const& o) const { return !(*this == o); }

    float GetMagnitudeSquared() const { return X * X + Y * Y; }
    float GetMagnitude() const { return static_cast<float>(std::sqrt(static_cast<double>(GetMagnitudeSquared()))); }
    bool IsZero() const { return std::fabs(X) + std::fabs(Y) < 2e-8f; }

    // "( X, Y )" with five decimals.
    CBaseString<char, wchar_t> GetAsString() const;

    static C2DVector ZeroVector;
};

inline C2DVector operator*(float f, C2DVector const& v) { return v * f; }

// Two signed integers: pixel sizes and extents.
class C2DIntVector
{
public:
    int X = 0;
    int Y = 0;

    constexpr C2DIntVector() = default;
    constexpr C2DIntVector(int x, int y) : X(x), Y(y) {}

    bool operator==(C2DIntVector const& o) const { return X == o.X && Y == o.Y; }
    bool operator!=(C2DIntVector const& o) const { return !(*this == o); }
};

// [SECTION] C3DVector
class C3DVector
{
public:
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;

    constexpr C3DVector() = default;
    constexpr C3DVector(float x, float y, float z) : X(x), Y(y), Z(z) {}

    C3DVector operator+(C3DVector const& o) const { return C3DVector(X + o.X, Y + o.Y, Z + o.Z); }
    C3DVector operator-(C3DVector const& o) const { return C3DVector(X - o.X, Y - o.Y, Z - o.Z); }
    C3DVector operator-() const { return C3DVector(-X, -Y, -Z); }
    C3DVector operator*(float f) const { return C3DVector(X * f, Y * f, Z * f); }
    C3DVector operator*(C3DVector const& o) const { return C3DVector(X * o.X, Y * o.Y, Z * o.Z); }
    // Three divisions, not a multiplication by the reciprocal; a zero divisor gives infinities.
    C3DVector operator/(float f) const { return C3DVector(X / f, Y / f, Z / f); }
    C3DVector& operator+=(C3DVector const& o) { X += o.X; Y += o.Y; Z += o.Z; return *this; }
    C3DVector& operator-=(C3DVector const& o) { X -= o.X; Y -= o.Y; Z -= o.Z; return *this; }
    C3DVector& operator*=(float f) { X *= f; Y *= f; Z *= f; return *this; }
    C3DVector& operator/=(float f) { X /= f; Y /= f; Z /= f; return *this; }
    float operator|(C3DVector const& o) const { return X * o.X + Y * o.Y + Z * o.Z; }
    C3DVector operator^(C3DVector const& o) const
    {
        return C3DVector(Y * o.Z - Z * o.Y, Z * o.X - X * o.Z, X * o.Y - Y * o.X);
    }
    bool operator==(C3DVector const& o) const { return X == o.X && Y == o.Y && Z == o.Z; }
    bool operator!=(C3DVector const& o) const { return !(*this == o); }
    float operator[](int i) const { return i == 0 ? X : (i == 1 ? Y : Z); }
    float& operator[](int i) { return i == 0 ? X : (i == 1 ? Y : Z); }

    float GetMagnitudeSquared() const { return X * X + Y * Y + Z * Z; }
    float GetMagnitude() const { return static_cast<float>(std::sqrt(static_cast<double>(GetMagnitudeSquared()))); }
    float GetMagnitude2D() const { return static_cast<float>(std::sqrt(static_cast<double>(X * X + Y * Y))); }
    // The sum of absolute values, not the length, is compared.
    bool IsZero() const { return std::fabs(X) + std::fabs(Y) + std::fabs(Z) < 3e-8f; }
    bool IsZero2D() const { return std::fabs(X) + std::fabs(Y) < 2e-8f; }
    // This vector divided by its length; a vector shorter than 1e-4 (squared length below 1e-8) gives zero.
    C3DVector GetUnitOrZero() const
    {
        float const lengthSquared = GetMagnitudeSquared();
        return lengthSquared < 1e-8f ? C3DVector() : *this / std::sqrt(lengthSquared);
    }

    // The rotation that points the forward axis along this vector (roll 0).
    CEulerRotation ToEuler() const;
    // Yaw of this direction, through the quaternion and Euler machinery (0 straight up or down).
    float GetAngleZ() const;
    // This vector turned about +Z by the angle (wrapped into -PI..PI); this vector is unchanged.
    C3DVector RotateZ(float angle) const;

    // "( X, Y, Z )" with five decimals.
    CBaseString<char, wchar_t> GetAsString() const;

    static C3DVector ZeroVector;
};

inline C3DVector operator*(float f, C3DVector const& v) { return v * f; }

// [SECTION] C4DVector
class C4DVector
{
public:
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    float W = 0.0f;

    constexpr C4DVector() = default;
    constexpr C4DVector(float x, float y, float z, float w) : X(x), Y(y), Z(z), W(w) {}
    C4DVector(C3DVector const& v, float w) : X(v.X), Y(v.Y), Z(v.Z), W(w) {}

    explicit operator C3DVector() const { return C3DVector(X, Y, Z); }

    C4DVector operator+(C4DVector const& o) const { return C4DVector(X + o.X, Y + o.Y, Z + o.Z, W + o.W); }
    C4DVector operator-(C4DVector const& o) const { return C4DVector(X - o.X, Y - o.Y, Z - o.Z, W - o.W); }
    C4DVector operator-() const { return C4DVector(-X, -Y, -Z, -W); }
    C4DVector operator*(float f) const { return C4DVector(X * f, Y * f, Z * f, W * f); }
    C4DVector operator/(float f) const { return C4DVector(X / f, Y / f, Z / f, W / f); }
    C4DVector& operator/=(float f) { X /= f; Y /= f; Z /= f; W /= f; return *this; }
    float operator|(C4DVector const& o) const { return X * o.X + Y * o.Y + Z * o.Z + W * o.W; }
    bool operator==(C4DVector const& o) const { return X == o.X && Y == o.Y && Z == o.Z && W == o.W; }
    bool operator!=(C4DVector const& o) const { return !(*this == o); }

    float GetMagnitudeSquared() const { return X * X + Y * Y + Z * Z + W * W; }
    float GetMagnitude() const { return static_cast<float>(std::sqrt(static_cast<double>(GetMagnitudeSquared()))); }

    // As C3DVector::ToEuler; W is ignored.
    CEulerRotation ToEuler() const;

    // "( X, Y, Z, W )" with five decimals.
    CBaseString<char, wchar_t> GetAsString() const;

    static C4DVector ZeroVector;
};

inline C4DVector operator*(float f, C4DVector const& v) { return v * f; }
