/*
 * Checks a box swept along a segment, against boxes and 2D walls, and what Transform changes in
 * it. The ray carries its own three axes, which turn with the transform and decide how far the box
 * reaches. ResetTransform has to bring back both the ends and the axes before the ray is used in
 * world space again.
 */
#include "framework/physics/PhysicsRay_SweptBox.h"

#include "framework/math/Line.h"
#include "framework/math/Matrix.h"
#include "framework/math/Quaternion.h"
#include "framework/physics/RayCastResult.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Builds a pure rotation, with the angle in radians; a test that needs an offset sets the
// translation afterwards.
CMatrix4 TurnedAbout(C3DVector const& axis, float angle)
{
    return CMatrix4(CMatrix3(CQuaternion(axis, angle)));
}
} // namespace

TEST(PhysicsRay_SweptBox, TurnedAxesTakeTheSeparatingAxisTestUntilResetTransform)
{
    // The ray runs along X, so turning about X moves neither end. A shelf above the ray is out of reach of the
    // unturned box (half size 1 in Y) and within reach of the box turned 45 degrees (its edge reaches sqrt 2).
    C3DBox const shelf(C3DVector(-5, 1.2f, -5), C3DVector(5, 5, 5));
    CPhysicsRay_SweptBox ray(C3DVector(-20, 0, 0), C3DVector(20, 0, 0), C3DVector(1, 1, 1), 47);
    CRayCastResult result;
    EXPECT_FALSE(ray.Intersection(shelf, result));

    ray.Transform(TurnedAbout(C3DVector(1, 0, 0), 0.25f * static_cast<float>(M_PI)));
    EXPECT_EQ(ray.Start, C3DVector(-20, 0, 0));
    // The ends alone would not show that anything turned; AxisY does, its Y falling to about 0.71.
    EXPECT_NE(ray.AxisY.Y, 1.0f);
    ASSERT_TRUE(ray.Intersection(shelf, result));
    // Turning about X leaves the reach along X at 1, so contact comes with the centre at x = -6,
    // after 14 of 40 units.
    EXPECT_NEAR(result.HitTime, 0.35f, 1e-5f);
    EXPECT_NEAR(result.HitNormal.X, -1.0f, 1e-5f);
    EXPECT_NEAR(result.HitNormal.GetMagnitude(), 1.0f, 1e-5f);

    ray.ResetTransform();
    EXPECT_EQ(ray.AxisX, C3DVector(1, 0, 0));
    EXPECT_EQ(ray.AxisY, C3DVector(0, 1, 0));
    EXPECT_EQ(ray.AxisZ, C3DVector(0, 0, 1));
    EXPECT_FALSE(ray.Intersection(shelf, result));
}

TEST(PhysicsRay_SweptBox, TransformMovesTheEndsAndAxesButDerivesOnlyDelta)
{
    CPhysicsRay_SweptBox ray(C3DVector(-20, 0, 0), C3DVector(20, 0, 0), C3DVector(1, 1, 1), 47);
    // A quarter turn about Z takes the start from (-20, 0) to (0, -20) and makes the sweep run
    // along +Y.
    CMatrix4 m = TurnedAbout(C3DVector(0, 0, 1), 0.5f * static_cast<float>(M_PI));
    m.SetTranslation(C3DVector(0, 0, 7));
    ray.Transform(m);
    EXPECT_NEAR(ray.Start.Y, -20.0f, 1e-4f);
    EXPECT_NEAR(ray.Delta.Y, 40.0f, 1e-4f);
    EXPECT_NEAR(ray.AxisX.Y, 1.0f, 1e-6f);
    // The rest keeps its world-space values.
    EXPECT_EQ(ray.Direction, C3DVector(1, 0, 0));
    EXPECT_EQ(ray.Length, 40.0f);
    EXPECT_EQ(ray.Line2D.Start, C2DVector(-20, 0));
    EXPECT_EQ(ray.Delta2D, C2DVector(40, 0));

    ray.ResetTransform();
    EXPECT_EQ(ray.Delta, C3DVector(40, 0, 0));
}

TEST(PhysicsRay_SweptBox, WallsAreMetWithAUnitNormal)
{
    CPhysicsRay_SweptBox const ray(C3DVector(5, -10, 0), C3DVector(5, 10, 0), C3DVector(1, 1, 1), 47);
    CRayCastResult result;
    ASSERT_TRUE(ray.Intersection(C2DLine(C2DVector(0, 0), C2DVector(10, 0)), result));
    // The leading face starts at y = -9 and has 9 of 20 units to go, hence 0.45.
    EXPECT_NEAR(result.HitTime, 0.45f, 1e-5f);
    EXPECT_NEAR(result.HitNormal.Y, -1.0f, 1e-5f);
    EXPECT_NEAR(result.HitNormal.GetMagnitude(), 1.0f, 1e-5f);
    // The box sweeps X from 4 to 6 only, well short of a wall that starts at 20.
    EXPECT_FALSE(ray.Intersection(C2DLine(C2DVector(20, 0), C2DVector(30, 0)), result));
}
