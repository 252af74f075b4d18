#pragma once
// A sphere: centre and radius.

#include "framework/math/Vector.h"

class CMatrix4;
class CPlane;

class CSphere
{
public:
    C3DVector Centre;
    float Radius = 0.0f;

    CSphere() = default;
    CSphere(C3DVector const& centre, float radius) : Centre(centre), Radius(radius) {}

    // Wholly behind the plane (strictly).
    bool BehindPlane(CPlane const& plane) const;
    // Wholly in front of the plane (strictly).
    bool InFrontOfPlane(CPlane const& plane) const;
    // Moves the centre as a point and grows the radius by the longest of M[0], M[1], M[2] (all four entries each).
    void Transform(CMatrix4 const& m);
};
