#include "framework/math/Frustum.h"

#include "framework/math/MathDefines.h"
#include "framework/math/Matrix.h"

#include <cmath>

namespace
{
// The camera position and the world directions of the three view axes of a world-to-view matrix whose upper 3x3 is
// a rotation.
struct CViewFrame
{
    C3DVector Position;
    C3DVector Axis[3];

    explicit CViewFrame(CMatrix4 const& m)
    {
        C3DVector const t = m.GetTranslation();
        C3DVector const g0(m.M[0][0], m.M[0][1], m.M[0][2]);
        C3DVector const g1(m.M[1][0], m.M[1][1], m.M[1][2]);
        C3DVector const g2(m.M[2][0], m.M[2][1], m.M[2][2]);
        Position = -C3DVector(t | g0, t | g1, t | g2);
        for (int k = 0; k < 3; ++k)
            Axis[k] = C3DVector(m.M[0][k], m.M[1][k], m.M[2][k]);
    }

    C3DVector ToWorld(C3DVector const& n) const { return Axis[0] * n.X + Axis[1] * n.Y + Axis[2] * n.Z; }
};

// The two planes enclosing the slab between first and second along axis; the pair's normals swap when the second
// value is not beyond the first (strictly for the sides, the depths accept equality).
void SetSlab(CPlane& a, CPlane& b, C3DVector const& origin, C3DVector const& axis, float first, float second,
             bool ascending)
{
    C3DVector const sign = ascending ? axis : -axis;
    a = CPlane(origin + axis * first, sign);
    b = CPlane(origin + axis * second, -sign);
}
} // namespace

CFrustum::CFrustum(CMatrix4 const& view, float horizontalFov, float verticalFov, float nearDistance, float farDistance)
{
    Update(view, horizontalFov, verticalFov, nearDistance, farDistance, Z_Up);
}

void CFrustum::Update(CMatrix4 const& view, float horizontalFov, float verticalFov, float nearDistance,
                      float farDistance, EWorldBasis /*basis*/)
{
    CViewFrame const frame(view);
    SetSlab(Planes[0], Planes[1], frame.Position, frame.Axis[0], nearDistance, farDistance, true);

    float const h = horizontalFov * -0.5f * PI / 180.0f;
    // The view's left direction turned about Z: (sin(hfov/2), cos(hfov/2), 0).
    C3DVector const r = C3DVector(0.0f, 1.0f, 0.0f).RotateZ(h);
    Planes[2] = CPlane(frame.Position, frame.ToWorld(C3DVector(r.X, -r.Y, r.Z)));
    Planes[3] = CPlane(frame.Position, frame.ToWorld(r));

    float const v = verticalFov * -0.5f * PI / 180.0f;
    float const s = -std::sin(v);
    float const c = std::cos(v);
    Planes[4] = CPlane(frame.Position, frame.ToWorld(C3DVector(s, 0.0f, -c)));
    Planes[5] = CPlane(frame.Position, frame.ToWorld(C3DVector(s, 0.0f, c)));
}

void CFrustum::Update(CMatrix4 const& view, C2DBounds const& bounds, float firstDepth, float secondDepth,
                      EWorldBasis basis)
{
    CViewFrame const frame(view);
    int const depth = basis == Y_Up ? 2 : 0;
    int const first = basis == Y_Up ? 0 : 1;
    int const second = basis == Y_Up ? 1 : 2;
    SetSlab(Planes[0], Planes[1], frame.Position, frame.Axis[depth], firstDepth, secondDepth,
            firstDepth <= secondDepth);
    SetSlab(Planes[2], Planes[3], frame.Position, frame.Axis[first], bounds.MinX, bounds.MaxX,
            bounds.MinX < bounds.MaxX);
    SetSlab(Planes[4], Planes[5], frame.Position, frame.Axis[second], bounds.MinY, bounds.MaxY,
            bounds.MinY < bounds.MaxY);
}
