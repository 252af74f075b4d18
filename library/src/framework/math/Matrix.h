#pragma once
// 3x3 (rotation and scale) and 4x4 (affine transform, projection) matrices.
// Row vectors multiply from the left: a point p becomes p.X*M[0] + p.Y*M[1] + p.Z*M[2] + M[3], so M[0], M[1], M[2]
// are the images of +X (forward), +Y (left), +Z (up) and M[3] is the translation. A*B applies A first, then B.
// The accessors call M[i] "column i" (GetColumn/SetColumn); that naming is kept everywhere.
//
// [SECTION] CMatrix3
// [SECTION] CMatrix4
// [SECTION] Self-tests

#include "framework/math/Vector.h"

class CEulerRotation;
class CQuaternion;
class CMatrix4;

// [SECTION] CMatrix3
class CMatrix3
{
public:
    float M[3][3];

    // Identity.
    constexpr CMatrix3() : M{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}} {}
    constexpr CMatrix3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                       float m22)
        : M{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}}
    {
    }
    explicit CMatrix3(CEulerRotation const& e);
    CMatrix3(C3DVector const& a, C3DVector const& b, C3DVector const& c);
    // The rotation of a unit quaternion; the diagonal uses 2W^2 - 1, so a non-unit quaternion is no rotation.
    explicit CMatrix3(CQuaternion const& q);
    // The upper-left 3x3, copied bit for bit.
    explicit CMatrix3(CMatrix4 const& m);

    C3DVector GetColumn(unsigned int i) const { return C3DVector(M[i][0], M[i][1], M[i][2]); }
    void SetColumn(C3DVector const& v, unsigned int i) { M[i][0] = v.X; M[i][1] = v.Y; M[i][2] = v.Z; }

    CMatrix3 operator*(CMatrix3 const& o) const;
    CMatrix3 operator*(float f) const;
    // d.X*M[0] + d.Y*M[1] + d.Z*M[2].
    C3DVector TransformVector(C3DVector const& d) const;
    CMatrix3 GetTranspose() const;
    float GetDeterminant() const;
    // Lengths of the true columns (M[0][j], M[1][j], M[2][j]).
    C3DVector GetScale() const;

    // Euler angles of the matrix; its columns are normalised first, so scale is ignored.
    void ToEuler(CEulerRotation& out) const;

    static CMatrix3 ZeroMatrix;
    static CMatrix3 IdentityMatrix;
};

// [SECTION] CMatrix4
class CMatrix4
{
public:
    float M[4][4];

    // Identity.
    constexpr CMatrix4() : M{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}} {}
    // Sixteen entries, M[0] first.
    constexpr CMatrix4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                       float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
        : M{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}}
    {
    }
    CMatrix4(C4DVector const& a, C4DVector const& b, C4DVector const& c, C4DVector const& d);
    // The 3x3 in the upper left, zeros in the fourth entries and (0, 0, 0, 1) in M[3].
    explicit CMatrix4(CMatrix3 const& m);
    CMatrix4(CMatrix4 const& o) = default;
    CMatrix4& operator=(CMatrix4 const& o) = default;

    C4DVector GetColumn(unsigned int i) const { return C4DVector(M[i][0], M[i][1], M[i][2], M[i][3]); }
    void SetColumn(C4DVector const& v, unsigned int i);

    CMatrix4 operator*(CMatrix4 const& o) const;
    // Every one of the sixteen entries.
    CMatrix4 operator*(float f) const;

    // Diagonal (s.X, s.Y, s.Z, 1).
    static CMatrix4 ScaleMatrix(C3DVector const& s);
    // Identity with M[3] = (t, 1).
    static CMatrix4 TranslationMatrix(C3DVector const& t);
    // Multiplies M[i][j] by s[j] for i, j below 3; M[3] and the fourth entries stay.
    void ApplyScale(C3DVector const& s);
    // Lengths of the true columns of the upper 3x3.
    C3DVector GetScale() const;
    float GetDeterminant() const;

    C3DVector GetTranslation() const { return C3DVector(M[3][0], M[3][1], M[3][2]); }
    void SetTranslation(C3DVector const& t) { M[3][0] = t.X; M[3][1] = t.Y; M[3][2] = t.Z; }
    C3DVector TransformPoint(C3DVector const& p) const;
    C3DVector TransformVector(C3DVector const& d) const;

    // General 4x4 inverse (projective matrices too); a determinant of exactly 0 gives the identity. out may be this.
    void Inverse(CMatrix4& out) const;

    static CMatrix4 ZeroMatrix;
    static CMatrix4 IdentityMatrix;
    // Cubic Hermite basis, one basis function per M[i], as coefficients of (t^3, t^2, t, 1).
    static CMatrix4 HermiteMatrix;
};

// [SECTION] Self-tests: print nothing when the maths is right.
void RunMatrix3UnitTests();
bool RunMatrix4UnitTests();
