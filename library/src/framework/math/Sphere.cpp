/*
 * Tests a sphere against a plane by its centre's signed distance and moves it by a matrix.
 */
#include "framework/math/Sphere.h"

#include "framework/math/Matrix.h"
#include "framework/math/Plane.h"

#include <algorithm>

bool CSphere::BehindPlane(CPlane const& plane) const
{
    // Comparing with the radius needs a unit plane normal.
    return plane.GetSignedDistance(Centre) < -Radius;
}

bool CSphere::InFrontOfPlane(CPlane const& plane) const
{
    return plane.GetSignedDistance(Centre) > Radius;
}

void CSphere::Transform(CMatrix4 const& m)
{
    Centre = m.TransformPoint(Centre);
    // Lengths of 1, 2 and 3 triple the radius.
    float const scale =
        std::max({m.GetColumn(0).GetMagnitude(), m.GetColumn(1).GetMagnitude(), m.GetColumn(2).GetMagnitude()});
    Radius *= scale;
}
