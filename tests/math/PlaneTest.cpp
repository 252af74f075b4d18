/*
 * Checks plane construction, segment crossings and which side of a plane a sphere lies on. A plane
 * holds the points where Normal dotted with the point equals Distance, so signed distance is that
 * dot product minus Distance.
 */
#include "framework/math/Matrix.h"
#include "framework/math/Plane.h"
#include "framework/math/Sphere.h"
#include "math/MathTestUtil.h"

#include <gtest/gtest.h>

TEST(Plane, Constructors)
{
    // The order of the points decides the facing: (1, 0, 0) cross (0, 1, 0) is +Z.
    CPlane const threePoints(C3DVector(0, 0, 2), C3DVector(1, 0, 2), C3DVector(0, 1, 2));
    EXPECT_TRUE(Near(threePoints.Normal, C3DVector(0, 0, 1)));
    EXPECT_FLOAT_EQ(threePoints.Distance, 2);
    // Points on one line span no plane, and the result is all zeros instead of NaN.
    CPlane const collinear(C3DVector(0, 0, 0), C3DVector(1, 1, 1), C3DVector(2, 2, 2));
    EXPECT_EQ(collinear.Normal, C3DVector(0, 0, 0));
    EXPECT_EQ(collinear.Distance, 0.0f);
    CPlane const pointNormal(C3DVector(1, 2, 3), C3DVector(0, 2, 0));
    EXPECT_EQ(pointNormal.Normal, C3DVector(0, 2, 0)); // not rescaled
    // (1, 2, 3) dot (0, 2, 0) is 4, measured in units of the unscaled normal.
    EXPECT_EQ(pointNormal.Distance, 4.0f);
    EXPECT_EQ(CPlane(1, 2, 3, 4).GetSignedDistance(C3DVector(1, 1, 1)), 2.0f);
}

TEST(Plane, SegmentCrossingWindowClampsAndParallelGivesMinusOne)
{
    CPlane const plane(C3DVector(1, 0, 0), 1.0f);
    struct Case
    {
        float endX; // start at x = 0; crossing time 1 / endX
        bool hit;
        // A crossing at 1.0000005 still counts as the segment's end, while 1.00001 is a miss that
        // nevertheless reports its time.
        float time;
    } const cases[] = {{2, true, 0.5f}, {1 / 1.0000005f, true, 1.0f}, {1 / 1.00001f, false, 1.00001f}};
    for (Case const& c : cases)
    {
        float time = 7;
        EXPECT_EQ(plane.LineIntersectionTime(C3DVector(0, 0, 0), C3DVector(c.endX, 0, 0), time), c.hit) << c.endX;
        EXPECT_NEAR(time, c.time, 1e-6f) << c.endX;
    }
    float time = 7;
    EXPECT_FALSE(plane.LineIntersectionTime(C3DVector(0, 0, 0), C3DVector(0, 5, 0), time));
    EXPECT_EQ(time, -1.0f);

    C3DVector position(7, 7, 7);
    time = 7;
    // Unlike LineIntersectionTime, which writes -1 for a parallel segment, this call leaves both
    // outputs alone.
    EXPECT_FALSE(plane.LineIntersectionTimeAndPosition(C3DVector(0, 0, 0), C3DVector(0, 5, 0), position, time));
    EXPECT_EQ(position, C3DVector(7, 7, 7));
    EXPECT_EQ(time, 7.0f);

    // The offset moves the plane along the direction of travel, whichever way the segment runs.
    EXPECT_TRUE(plane.LineIntersection(C3DVector(0, 3, 0), C3DVector(4, 3, 0), position, 0.5f));
    EXPECT_TRUE(Near(position, C3DVector(1.5f, 3, 0)));
    // Travelling towards -X, the plane at 1 shifts to 0.5, so the time is (4 - 0.5) / 4 = 0.875.
    EXPECT_TRUE(plane.LineIntersectionTimeAndPosition(C3DVector(4, 0, 0), C3DVector(0, 0, 0), position, time, 0.5f));
    EXPECT_TRUE(Near(position, C3DVector(0.5f, 0, 0)));
    EXPECT_FLOAT_EQ(time, 0.875f);
}

TEST(Sphere, PlaneSidesAndTransform)
{
    CPlane const plane(C3DVector(0, 0, 1), 0.0f);
    EXPECT_TRUE(CSphere(C3DVector(0, 0, -2), 1).BehindPlane(plane));
    EXPECT_FALSE(CSphere(C3DVector(0, 0, -1), 1).BehindPlane(plane)); // touching is not behind
    EXPECT_TRUE(CSphere(C3DVector(0, 0, 2), 1).InFrontOfPlane(plane));
    EXPECT_FALSE(CSphere(C3DVector(0, 0, 1), 1).InFrontOfPlane(plane));

    CSphere sphere(C3DVector(1, 1, 1), 2);
    CMatrix4 m = CMatrix4::ScaleMatrix(C3DVector(2, 3, 1));
    m.SetTranslation(C3DVector(5, 0, 0));
    sphere.Transform(m);
    EXPECT_EQ(sphere.Centre, C3DVector(7, 3, 1));
    // The radius grows by the largest axis scale, 2 * 3, so the sphere still encloses the
    // stretched shape.
    EXPECT_EQ(sphere.Radius, 6.0f);
}
