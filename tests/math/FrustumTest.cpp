/*
 * Checks the six planes CFrustum derives from a world-to-view matrix, for perspective and
 * orthographic projection. ExpectPlanes compares them slot by slot, so the order (two depth
 * planes, then two pairs of sides) is part of the contract, while Inside tests points against the
 * volume they enclose.
 */
#include "framework/math/Frustum.h"
#include "framework/math/Matrix.h"
#include "math/MathTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A point on a plane counts as inside. behind receives the lowest failing index and stays as it
// was when the point is inside.
bool Inside(CFrustum const& f, C3DVector const& p, int* behind = nullptr)
{
    for (int i = 0; i < 6; ++i)
        if (f.Planes[i].GetSignedDistance(p) < 0.0f)
        {
            if (behind)
                *behind = i;
            return false;
        }
    return true;
}

void ExpectPlanes(CFrustum const& f, CPlane const (&expected)[6])
{
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_TRUE(Near(f.Planes[i].Normal, expected[i].Normal)) << "plane " << i;
        EXPECT_NEAR(f.Planes[i].Distance, expected[i].Distance, 1e-4f) << "plane " << i;
    }
}
} // namespace

TEST(Frustum, PerspectiveFromTheIdentityView)
{
    float const h = std::sqrt(0.5f);
    CFrustum const f(CMatrix4::IdentityMatrix, 90, 90, 10, 10000);
    ExpectPlanes(f, {CPlane(1, 0, 0, 10), CPlane(-1, 0, 0, -10000), CPlane(h, -h, 0, 0), CPlane(h, h, 0, 0),
                     CPlane(h, 0, -h, 0), CPlane(h, 0, h, 0)});
    int behind = -1;
    EXPECT_TRUE(Inside(f, C3DVector(100, 0, 0)));
    // Plane 2 gives h * (100 - 150), which is negative; planes 0 and 1 are passed first, so the
    // index is 2.
    EXPECT_FALSE(Inside(f, C3DVector(100, 150, 0), &behind));
    EXPECT_EQ(behind, 2);
    EXPECT_FALSE(Inside(f, C3DVector(5, 0, 0), &behind));
    EXPECT_EQ(behind, 0);

    CMatrix4 moved;
    moved.SetTranslation(C3DVector(-5, 0, 0)); // camera at (5, 0, 0)
    CFrustum g;
    // The near plane lies 10 in front of a camera at x = 5, hence 15 in world space.
    g.Update(moved, 90, 90, 10, 10000, Z_Up);
    EXPECT_FLOAT_EQ(g.Planes[0].Distance, 15);
}

TEST(Frustum, PerspectiveFollowsATurnedCamera)
{
    // World-to-view of a camera at (0, 0, 0) looking along +Y: the transpose of its yaw-90 rotation.
    CMatrix4 const view(CMatrix3(C3DVector(0, -1, 0), C3DVector(1, 0, 0), C3DVector(0, 0, 1)));
    CFrustum const f(view, 60, 40, 1, 100);
    EXPECT_TRUE(Near(f.Planes[0].Normal, C3DVector(0, 1, 0)));
    EXPECT_TRUE(Inside(f, C3DVector(0, 50, 0)));
    EXPECT_FALSE(Inside(f, C3DVector(0, -50, 0)));
    // At depth 50 the half width is 50 * tan(30), about 28.9, so 40 is outside.
    EXPECT_FALSE(Inside(f, C3DVector(40, 50, 0))); // beyond the 30-degree half angle
}

TEST(Frustum, OrthographicSlabsInEitherOrder)
{
    C2DBounds const square{-1, -1, 1, 1};
    CFrustum f;
    f.Update(CMatrix4::IdentityMatrix, square, 0, 100, Z_Up);
    CPlane const expected[6] = {CPlane(1, 0, 0, 0),   CPlane(-1, 0, 0, -100), CPlane(0, 1, 0, -1),
                                CPlane(0, -1, 0, -1), CPlane(0, 0, 1, -1),    CPlane(0, 0, -1, -1)};
    ExpectPlanes(f, expected);

    CFrustum swapped;
    // Reversed bounds and depths swap the two planes within each pair, but the enclosed volume
    // stays the same.
    swapped.Update(CMatrix4::IdentityMatrix, C2DBounds{1, 1, -1, -1}, 100, 0, Z_Up);
    ExpectPlanes(swapped, {CPlane(-1, 0, 0, -100), CPlane(1, 0, 0, 0), CPlane(0, -1, 0, -1), CPlane(0, 1, 0, -1),
                           CPlane(0, 0, -1, -1), CPlane(0, 0, 1, -1)});
    for (C3DVector const& p : {C3DVector(50, 0.5f, -0.5f), C3DVector(101, 0, 0), C3DVector(50, 2, 0)})
        EXPECT_EQ(Inside(f, p), Inside(swapped, p));

    CFrustum yUp;
    yUp.Update(CMatrix4::IdentityMatrix, square, 0, 100, Y_Up);
    // With Y_Up the depth axis is Z and the first side pair lies along X.
    EXPECT_TRUE(Near(yUp.Planes[0].Normal, C3DVector(0, 0, 1)));
    EXPECT_TRUE(Near(yUp.Planes[2].Normal, C3DVector(1, 0, 0)));
}
