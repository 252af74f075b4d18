#include "framework/math/CollisionUtil.h"

#include "framework/math/Box.h"
#include "framework/math/Line.h"
#include "framework/math/Triangle.h"

#include <algorithm>
#include <cmath>

namespace
{
float const LargeFloat = 3.4e38f;
float const ShapeTolerance = 1e-4f;  // the wall and the triangle
float const PointsTolerance = 1e-8f; // the point list

// Steps 2..8 of every scalar test once the shape interval [pMin, pMax] is known.
bool TestInterval(float pMin, float pMax, C3DVector const& L, float a, float b, float r, float tolerance,
                  float& tFirst, float& tLast, C3DVector& n)
{
    float const lo = pMin - r;
    float const hi = pMax + r;
    float const m = b - a;
    if (std::fabs(m) < tolerance)
        return lo <= a && a <= hi;
    float const inverse = 1.0f / m;
    float const tLo = (lo - a) * inverse;
    float const tHi = (hi - a) * inverse;
    float const enter = m > 0.0f ? tLo : tHi;
    float const exit = m > 0.0f ? tHi : tLo;
    if (enter > 1.0f)
        return false;
    // The first axis to reach the latest entry keeps the normal.
    if (enter > tFirst)
    {
        tFirst = enter;
        n = m > 0.0f ? -L : L;
    }
    tLast = std::min(tLast, exit);
    return tLast >= tFirst && tLast >= 0.0f;
}

// The box's projected radius on L over the given number of its axes.
float BoxRadius(C3DVector const& L, C3DVector const& A0, C3DVector const& A1, C3DVector const& A2, C3DVector const& H,
                bool withThirdAxis)
{
    float r = H.X * std::fabs(L | A0) + H.Y * std::fabs(L | A1);
    if (withThirdAxis)
        r += H.Z * std::fabs(L | A2);
    return r;
}

// The common end of the three searches, once every axis has passed.
bool Accept(bool accepted, float tFirst, C3DVector const& n, C3DVector const& S, C3DVector const& E, float& time,
            C3DVector& normal)
{
    if (!accepted)
        return false;
    if (tFirst >= 0.0f)
    {
        time = tFirst;
        normal = n;
        return true;
    }
    // Already overlapping at the start: against the motion.
    time = 0.0f;
    normal = (S - E).GetUnitOrZero();
    return true;
}

// The axis tests from vectors: skip an axis from parallel inputs, else project the box and run the shape's scalar
// test.
template <typename Shape>
bool TestOnAxis(Shape const& shape, C3DVector const& L, C3DVector const& S, C3DVector const& E, C3DVector const& A0,
                C3DVector const& A1, C3DVector const& A2, C3DVector const& H, bool withThirdAxis, float& tFirst,
                float& tLast, C3DVector& n)
{
    if ((L | L) < 1e-8f)
        return true;
    return CCollisionUtil::TestSeparatingAxis(shape, L, L | S, L | E, BoxRadius(L, A0, A1, A2, H, withThirdAxis),
                                              tFirst, tLast, n);
}
} // namespace

bool CCollisionUtil::TestSeparatingAxis(C2DLine const& line, C3DVector const& L, float a, float b, float r,
                                        float& tFirst, float& tLast, C3DVector& n)
{
    float const p0 = L.X * line.Start.X + L.Y * line.Start.Y;
    float const p1 = L.X * line.End.X + L.Y * line.End.Y;
    return TestInterval(std::min(p0, p1), std::max(p0, p1), L, a, b, r, ShapeTolerance, tFirst, tLast, n);
}

bool CCollisionUtil::TestSeparatingAxis(CTriangle const& triangle, C3DVector const& L, float a, float b, float r,
                                        float& tFirst, float& tLast, C3DVector& n)
{
    float const p0 = L | triangle.Points[0];
    float const p1 = L | triangle.Points[1];
    float const p2 = L | triangle.Points[2];
    return TestInterval(std::min({p0, p1, p2}), std::max({p0, p1, p2}), L, a, b, r, ShapeTolerance, tFirst, tLast,
                        n);
}

bool CCollisionUtil::TestSeparatingAxis(std::vector<C3DVector> const& points, C3DVector const& L, float a, float b,
                                        float r, float& tFirst, float& tLast, C3DVector& n)
{
    // Starting from an inverted interval, an empty list never overlaps.
    float pMin = LargeFloat;
    float pMax = -LargeFloat;
    for (C3DVector const& p : points)
    {
        float const d = L | p;
        pMin = std::min(pMin, d);
        pMax = std::max(pMax, d);
    }
    return TestInterval(pMin, pMax, L, a, b, r, PointsTolerance, tFirst, tLast, n);
}

bool CCollisionUtil::TestSeparatingAxis(C2DLine const& line, C3DVector const& U, C3DVector const& V,
                                        C3DVector const& S, C3DVector const& E, C3DVector const& A0,
                                        C3DVector const& A1, C3DVector const& A2, C3DVector const& H, float& tFirst,
                                        float& tLast, C3DVector& n)
{
    // A wall is tested in the X-Y plane: the box's third axis plays no part.
    return TestOnAxis(line, V ^ U, S, E, A0, A1, A2, H, false, tFirst, tLast, n);
}

bool CCollisionUtil::TestSeparatingAxis(CTriangle const& triangle, C3DVector const& U, C3DVector const& V,
                                        C3DVector const& S, C3DVector const& E, C3DVector const& A0,
                                        C3DVector const& A1, C3DVector const& A2, C3DVector const& H, float& tFirst,
                                        float& tLast, C3DVector& n)
{
    return TestOnAxis(triangle, V ^ U, S, E, A0, A1, A2, H, true, tFirst, tLast, n);
}

bool CCollisionUtil::TestSeparatingAxis(std::vector<C3DVector> const& points, C3DVector const& L, C3DVector const& S,
                                        C3DVector const& E, C3DVector const& A0, C3DVector const& A1,
                                        C3DVector const& A2, C3DVector const& H, float& tFirst, float& tLast,
                                        C3DVector& n)
{
    return TestOnAxis(points, L, S, E, A0, A1, A2, H, true, tFirst, tLast, n);
}

bool CCollisionUtil::FindSeparatingAxis(C3DBox const& box, C3DVector const& S, C3DVector const& E, C3DVector const& H,
                                        C3DVector const& A0, C3DVector const& A1, C3DVector const& A2, float& time,
                                        C3DVector& normal)
{
    time = 1.0f;
    float tFirst = -LargeFloat;
    float tLast = LargeFloat;
    C3DVector n;
    C3DVector const& lo = box.Min;
    C3DVector const& hi = box.Max;
    // Kept per thread: a turned mover sweeps against boxes every frame, and a warm frame takes no block.
    thread_local std::vector<C3DVector> corners;
    corners.assign({C3DVector(lo.X, lo.Y, lo.Z), C3DVector(lo.X, lo.Y, hi.Z), C3DVector(lo.X, hi.Y, hi.Z),
                    C3DVector(lo.X, hi.Y, lo.Z), C3DVector(hi.X, lo.Y, lo.Z), C3DVector(hi.X, lo.Y, hi.Z),
                    C3DVector(hi.X, hi.Y, hi.Z), C3DVector(hi.X, hi.Y, lo.Z)});
    C3DVector const X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    C3DVector const axes[] = {A0 ^ A1, A1 ^ A2, A2 ^ A0, X,      Y,      Z,      X ^ A0, Y ^ A0,
                              Z ^ A0,  X ^ A1,  Y ^ A1,  Z ^ A1, X ^ A2, Y ^ A2, Z ^ A2};
    for (C3DVector const& L : axes)
    {
        if (!TestSeparatingAxis(corners, L, S, E, A0, A1, A2, H, tFirst, tLast, n))
            return false;
    }
    return Accept(tFirst <= time, tFirst, n, S, E, time, normal);
}

bool CCollisionUtil::FindSeparatingAxis(C2DLine const& line, C3DVector const& S, C3DVector const& E,
                                        C3DVector const& H, C3DVector const& A0, C3DVector const& A1,
                                        C3DVector const& A2, float& time, C3DVector& normal)
{
    time = 1.0f;
    float tFirst = -LargeFloat;
    float tLast = LargeFloat;
    C3DVector n;
    if (!TestSeparatingAxis(line, A0, A2, S, E, A0, A1, A2, H, tFirst, tLast, n) ||
        !TestSeparatingAxis(line, A1, A2, S, E, A0, A1, A2, H, tFirst, tLast, n))
        return false;
    // The wall's normal. A wall of zero length has no direction: its axis is skipped like any degenerate axis, so
    // it is tested as a vertical post.
    C2DVector const along = line.Start - line.End;
    float const length = along.GetMagnitude();
    C3DVector const d = length == 0.0f ? C3DVector::ZeroVector : C3DVector(along.X / length, along.Y / length, 0.0f);
    if (!TestSeparatingAxis(line, d, C3DVector(0, 0, 1), S, E, A0, A1, A2, H, tFirst, tLast, n))
        return false;
    return Accept(tFirst < 1.0f, tFirst, n, S, E, time, normal);
}

bool CCollisionUtil::FindSeparatingAxis(CTriangle const& triangle, C3DVector const& S, C3DVector const& E,
                                        C3DVector const& H, C3DVector const& A0, C3DVector const& A1,
                                        C3DVector const& A2, float& time, C3DVector& normal)
{
    time = 1.0f;
    float tFirst = -LargeFloat;
    float tLast = LargeFloat;
    C3DVector n;
    if (!TestSeparatingAxis(triangle, A0, A1, S, E, A0, A1, A2, H, tFirst, tLast, n) ||
        !TestSeparatingAxis(triangle, A1, A2, S, E, A0, A1, A2, H, tFirst, tLast, n) ||
        !TestSeparatingAxis(triangle, A2, A0, S, E, A0, A1, A2, H, tFirst, tLast, n))
        return false;
    C3DVector const e[3] = {triangle.Edges[0].GetUnitOrZero(), triangle.Edges[1].GetUnitOrZero(),
                            triangle.Edges[2].GetUnitOrZero()};
    // The triangle's normal direction: e0 x e1 = V x U with U = e1, V = e0.
    if (!TestSeparatingAxis(triangle, e[1], e[0], S, E, A0, A1, A2, H, tFirst, tLast, n))
        return false;
    C3DVector const boxAxes[3] = {A0, A1, A2};
    for (C3DVector const& a : boxAxes)
        for (C3DVector const& edge : e)
        {
            // a x edge = V x U with V = a, U = edge.
            if (!TestSeparatingAxis(triangle, edge, a, S, E, A0, A1, A2, H, tFirst, tLast, n))
                return false;
        }
    return Accept(tFirst < 1.0f, tFirst, n, S, E, time, normal);
}
