#pragma once
// A camera's view volume as six inward-facing world-space planes: 0 and 1 the depth planes, 2 and 3 across the first
// side axis, 4 and 5 across the second. A point is inside when no plane has it behind.

#include "framework/math/Plane.h"

class CMatrix4;

// The orthographic view rectangle in view units along the two side axes.
struct C2DBounds
{
    float MinX = 0.0f;
    float MinY = 0.0f;
    float MaxX = 1.0f;
    float MaxY = 1.0f;
};

// The world's up axis.
enum EWorldBasis
{
    Y_Up = 0,
    Z_Up = 1,
};

class CFrustum
{
public:
    CPlane Planes[6];

    CFrustum() = default;
    // Perspective, Z up.
    CFrustum(CMatrix4 const& view, float horizontalFov, float verticalFov, float nearDistance, float farDistance);

    // Perspective from the world-to-view matrix; fields of view are full angles in degrees. The planes follow the
    // forward-X, left-Y, up-Z view convention whatever the basis.
    void Update(CMatrix4 const& view, float horizontalFov, float verticalFov, float nearDistance, float farDistance,
                EWorldBasis basis);
    // Orthographic: the basis chooses the view axes (Y_Up: depth along view Z). Each pair of planes encloses the slab
    // between its two values, whichever is larger.
    void Update(CMatrix4 const& view, C2DBounds const& bounds, float firstDepth, float secondDepth, EWorldBasis basis);
};
