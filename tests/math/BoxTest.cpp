/*
 * Checks growing, transforming, plane testing and segment intersection of the axis-aligned C3DBox.
 * Its Valid flag tells an empty box from one that is a single point, and the tests follow that
 * flag through the operations. The bounding radius is worked out late: growing or transforming may
 * leave it at -1, and the getters compute it on request.
 */
#include "framework/math/Box.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "framework/math/Matrix.h"
#include "framework/math/Plane.h"
#include "math/MathTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Box, GrowingCachesTheRadiusOnDemand)
{
    C3DBox box = C3DBox::NullBox;
    // The first point added to an invalid box becomes both corners, so the origin does not creep
    // into the box.
    box += C3DVector(1, 2, 3);
    EXPECT_TRUE(box.Valid);
    EXPECT_EQ(box.Min, C3DVector(1, 2, 3));
    EXPECT_EQ(box.Max, C3DVector(1, 2, 3));
    EXPECT_EQ(box.Centre, C3DVector(1, 2, 3));
    EXPECT_EQ(box.Size, C3DVector(0, 0, 0));
    EXPECT_EQ(box.BoundingRadius, 0.0f);

    box += C3DVector(3, 2, 1);
    EXPECT_EQ(box.Min, C3DVector(1, 2, 1));
    EXPECT_EQ(box.Max, C3DVector(3, 2, 3));
    EXPECT_EQ(box.Centre, C3DVector(2, 2, 2));
    EXPECT_EQ(box.Size, C3DVector(2, 0, 2));
    // -1 marks the radius as not yet computed. GetBoundingSphere fills it in as half the diagonal;
    // size (2, 0, 2) gives sqrt(8) / 2. Code that reads the field directly has to expect -1.
    EXPECT_EQ(box.BoundingRadius, -1.0f);
    EXPECT_FLOAT_EQ(box.GetBoundingSphere().Radius, std::sqrt(8.0f) / 2);
    EXPECT_FLOAT_EQ(box.BoundingRadius, std::sqrt(8.0f) / 2);

    C3DBox const single(C3DVector(4, 5, 6));
    EXPECT_TRUE(single.Valid && single.Min == C3DVector(4, 5, 6) && single.BoundingRadius == 0.0f);
    EXPECT_EQ(C3DBox().GetBoundingSphere().Radius, 0.0f);
    EXPECT_FALSE(C3DBox::NullBox.Valid);
}

TEST(Box, GrowingBySeveralPointsEqualsGrowingByEachInTurn)
{
    const C3DVector points[] = {{1, 5, -2}, {-3, 2, 4}, {0, 7, 1}, {2, -1, 0}};
    // Starting from an invalid and from a valid box covers both the first-point case and plain
    // extension.
    for (const C3DBox& start : {C3DBox(), C3DBox(C3DVector(0, 0, 0), C3DVector(1, 1, 1))})
    {
        C3DBox one = start, all = start;
        for (const C3DVector& p : points)
            one += p;
        all.Grow(points, 4);
        EXPECT_TRUE(all.Valid);
        EXPECT_EQ(all.Min, one.Min);
        EXPECT_EQ(all.Max, one.Max);
        EXPECT_EQ(all.Centre, one.Centre);
        EXPECT_EQ(all.Size, one.Size);
        EXPECT_FLOAT_EQ(all.GetBoundingRadius(), one.GetBoundingRadius());
    }
    C3DBox none;
    // Growing by no points must not make the box valid.
    none.Grow(points, 0);
    EXPECT_FALSE(none.Valid);
}

TEST(Box, TransformAndPlaneTest)
{
    C3DBox const box(C3DVector(0, 0, 0), C3DVector(2, 1, 1));
    // The left factor applies first: the quarter turn takes (x, y) to (-y, x), giving x from -1 to
    // 0 and y from 0 to 2, and the shift then moves x to 9 to 10. Swapping the factors would turn
    // the shift as well.
    C3DBox const turned = box.Transform(CMatrix4(CMatrix3(CEulerRotation(RAD(90), 0, 0))) *
                                        CMatrix4::TranslationMatrix(C3DVector(10, 0, 0)));
    EXPECT_TRUE(turned.Valid);
    EXPECT_TRUE(Near(turned.Min, C3DVector(9, 0, 0)));
    EXPECT_TRUE(Near(turned.Max, C3DVector(10, 2, 1)));
    EXPECT_EQ(turned.BoundingRadius, -1.0f);
    EXPECT_FALSE(C3DBox().Transform(CMatrix4::IdentityMatrix).Valid);

    CPlane const floor(C3DVector(0, 0, 1), 0.0f);
    EXPECT_TRUE(box.PlaneTest(floor)); // one face exactly on the plane
    // The test passes when no part of the box lies behind the plane. There is no tolerance, so a
    // corner at -0.0001 fails.
    EXPECT_FALSE(C3DBox(C3DVector(0, 0, -0.0001f), C3DVector(1, 1, 1)).PlaneTest(floor));
    // An invalid box has no corner behind the plane and passes.
    EXPECT_TRUE(C3DBox().PlaneTest(floor));
}

TEST(Box, SegmentAndSweptBoxAgainstABox)
{
    C3DBox const box(C3DVector(-1, -1, -1), C3DVector(1, 1, 1));
    C3DVector const none(0, 0, 0);
    // Time is the fraction of the segment covered at the hit: from x = -5 to the face at -1 is 4
    // of 10, so 0.4. The half size widens the box, so (0, 2, 0) stretches y to 3 and the segment
    // at y = 3 then touches it.
    struct Case
    {
        C3DVector start, end, half;
        bool hit;
        float time;
        C3DVector normal;
    } const cases[] = {
        {{-5, 0, 0}, {5, 0, 0}, none, true, 0.4f, {-1, 0, 0}},
        {{5, 0, 0}, {-5, 0, 0}, none, true, 0.4f, {1, 0, 0}},
        {{0, 0, 0}, {5, 0, 0}, none, true, 0.0f, {-1, 0, 0}}, // starts inside: against the motion
        {{-5, 3, 0}, {5, 3, 0}, none, false, 9, {9, 9, 9}},
        {{-5, 3, 0}, {5, 3, 0}, {0, 2, 0}, true, 0.4f, {-1, 0, 0}},
        {{0, -5, 0}, {0, 5, 0}, none, true, 0.4f, {0, -1, 0}},
        {{0, 0, 5}, {0, 0, -5}, none, true, 0.4f, {0, 0, 1}},
        {{-5, 0, 0}, {-1, 0, 0}, none, true, 1.0f, {-1, 0, 0}},  // touching at the very end counts
        {{-5, -5, 0}, {5, 5, 0}, none, true, 0.4f, {-1, 0, 0}},  // corner: the earlier axis wins the tie
        {{-5, 0, 0}, {-2, 5, 0}, none, false, 9, {9, 9, 9}},     // passes beside
        {{0.5f, 0, 0}, {0.5f, 0, 0}, none, true, 0.0f, none},    // no length
        {{-5, 0, 0}, {-5, 0, 0}, none, false, 9, {9, 9, 9}},
    };
    for (Case const& c : cases)
    {
        // On a miss the outputs must stay untouched, which is why those rows expect the 9s set
        // here.
        float time = 9;
        C3DVector normal(9, 9, 9);
        EXPECT_EQ(box.LineIntersection(c.start, c.end, c.half, time, normal), c.hit)
            << c.start.X << "," << c.start.Y << " -> " << c.end.X << "," << c.end.Y;
        EXPECT_NEAR(time, c.time, 1e-6f);
        EXPECT_TRUE(Near(normal, c.normal));
    }
}
