// What every kind of ray shares: derived data, transforms, bounds and the shapes a kind does not test.

#include "framework/math/Line.h"
#include "framework/math/Matrix.h"
#include "framework/math/Triangle.h"
#include "framework/physics/PhysicsRay_Line3D.h"
#include "framework/physics/PhysicsRay_SweptBox.h"
#include "framework/physics/PhysicsRay_SweptCircle.h"
#include "framework/physics/RayCastResult.h"

#include <gtest/gtest.h>

#include <cmath>

// Dividing by a zero length would give NaN directions, so these must come out as zero vectors. The
// 2D values need their own guard: the vertical ray is 4 long, yet has no length in XY.
TEST(PhysicsRay, SegmentsOfNoLengthHaveZeroDirectionsAndStillMeetBoxes)
{
    CPhysicsRay_Line3D const still(C3DVector(1, 2, 3), C3DVector(1, 2, 3));
    EXPECT_EQ(still.Length, 0.0f);
    EXPECT_EQ(still.Direction, C3DVector());
    EXPECT_EQ(still.Length2D, 0.0f);
    EXPECT_EQ(still.Direction2D, C2DVector());

    CPhysicsRay_Line3D const vertical(C3DVector(1, 2, 3), C3DVector(1, 2, -1));
    EXPECT_EQ(vertical.Direction, C3DVector(0, 0, -1));
    EXPECT_EQ(vertical.Length2D, 0.0f);
    EXPECT_EQ(vertical.Direction2D, C2DVector());

    CRayCastResult result;
    // The point lies inside the box, so it is hit at time 0. A start inside reports the reversed
    // direction as its normal, which is zero for a ray that does not move.
    ASSERT_TRUE(still.Intersection(C3DBox(C3DVector(0, 0, 0), C3DVector(5, 5, 5)), result));
    EXPECT_EQ(result.HitTime, 0.0f);
    EXPECT_EQ(result.HitNormal, C3DVector());
}

TEST(PhysicsRay, TransformMovesTheCurrentSegmentAndResetReturnsToWorldSpace)
{
    // The delta (3, 4, 0) gives a length of exactly 5, so the derived values can be compared
    // without a tolerance.
    CPhysicsRay_Line3D ray(C3DVector(1, 0, 0), C3DVector(4, 4, 0), 1);
    EXPECT_EQ(ray.Delta, C3DVector(3, 4, 0));
    EXPECT_EQ(ray.Length, 5.0f);
    EXPECT_EQ(ray.Direction, C3DVector(0.6f, 0.8f, 0));
    EXPECT_EQ(ray.Length2D, 5.0f);
    EXPECT_EQ(ray.Flags, 1u);

    // Transforms compose: each moves the current ends.
    ray.Transform(CMatrix4::TranslationMatrix(C3DVector(10, 0, 0)));
    // The second transform works on the already moved ends: (1 + 10) * 2 = 22 and (4 + 10) * 2 =
    // 28. Starting again from world space would give 2 and 8 in X.
    ray.Transform(CMatrix4::ScaleMatrix(C3DVector(2, 2, 2)));
    EXPECT_EQ(ray.Start, C3DVector(22, 0, 0));
    EXPECT_EQ(ray.End, C3DVector(28, 8, 0));
    EXPECT_EQ(ray.Length, 10.0f);
    // For this kind of ray the 2D data follows the transform as well; a swept box leaves it in
    // world space.
    EXPECT_EQ(ray.Line2D.End, C2DVector(28, 8));
    EXPECT_EQ(ray.WorldStart, C3DVector(1, 0, 0));
    // Bounds always describe the world-space segment.
    EXPECT_EQ(ray.GetBounds().Max, C3DVector(4, 4, 0));

    // Restores the ends from the world-space copy and derives the lengths again, so one ray can be
    // taken through several local spaces in turn.
    ray.ResetTransform();
    EXPECT_EQ(ray.Start, C3DVector(1, 0, 0));
    EXPECT_EQ(ray.End, C3DVector(4, 4, 0));
    EXPECT_EQ(ray.Length, 5.0f);
}

TEST(PhysicsRay, BoundsGrowBySweptBoxExtentsByTheCircleInXYOnlyAndNotForABareRay)
{
    C3DVector const start(0, 0, 10);
    C3DVector const end(4, -2, -10);
    C3DBox const bare = CPhysicsRay_Line3D(start, end).GetBounds();
    EXPECT_EQ(bare.Min, C3DVector(0, -2, -10));
    EXPECT_EQ(bare.Max, C3DVector(4, 0, 10));

    // The extents are half sizes, added on both sides: X runs from 0 - 0.5 to 4 + 0.5, and Z from
    // -10 - 2 to 10 + 2.
    C3DBox const box = CPhysicsRay_SweptBox(start, end, C3DVector(0.5f, 1, 2), 47).GetBounds();
    EXPECT_EQ(box.Min, C3DVector(-0.5f, -3, -12));
    EXPECT_EQ(box.Max, C3DVector(4.5f, 1, 12));
    EXPECT_EQ(box.Size, C3DVector(5, 4, 24));

    // The circle is flat, so its radius widens X and Y by 1.5 each way while Z keeps the segment's
    // own range.
    C3DBox const circle = CPhysicsRay_SweptCircle(start, end, 1.5f, 47).GetBounds();
    EXPECT_EQ(circle.Min, C3DVector(-1.5f, -3.5f, -10));
    EXPECT_EQ(circle.Max, C3DVector(5.5f, 1.5f, 10));
    EXPECT_EQ(circle.BoundingRadius, -1.0f);
}

TEST(PhysicsRay, ShapesARayKindDoesNotTestAreNeverHit)
{
    // Every shape sits on the ray's way.
    C3DVector const start(-10, 0, 0);
    C3DVector const end(10, 0, 0);
    // Stands in the plane x = 0 around the origin, so the segment crosses its inside.
    CTriangle const wall(C3DVector(0, -5, -5), C3DVector(0, 5, -5), C3DVector(0, 0, 5));
    CPhysicsRay_Line3D const bare(start, end);
    CPhysicsRay_SweptBox const box(start, end, C3DVector(1, 1, 1), 47);
    CPhysicsRay_SweptCircle const circle(start, end, 1.0f, 47);
    CRayCastResult result;
    // Centre, radius and height select the cylinder overload; without the height the call is the
    // sphere test.
    EXPECT_FALSE(bare.Intersection(C3DVector(), 2.0f, 4.0f, result));
    EXPECT_FALSE(box.Intersection(C3DVector(), 2.0f, 4.0f, result));
    EXPECT_FALSE(box.Intersection(C3DVector(), 2.0f, result));
    EXPECT_FALSE(circle.Intersection(wall, result));
    // One result is shared by the four refusals, so its initial time of 1 shows that none of them
    // wrote to it.
    EXPECT_EQ(result.HitTime, 1.0f);

    // Each does test the others.
    EXPECT_TRUE(bare.Intersection(wall, result));
    EXPECT_TRUE(bare.Intersection(C3DVector(), 2.0f, result));
    EXPECT_TRUE(box.Intersection(wall, result));
    EXPECT_TRUE(circle.Intersection(C3DVector(), 2.0f, 4.0f, result));
}
