/*
 * Checks the bare segment ray against boxes, 2D lines, spheres and triangles, comparing hit or
 * miss, the time and the normal. Time is the fraction of the way from Start to End, so 0 is the
 * start and 1 the end. Boxes and spheres are run from tables of labelled cases, whereas lines and
 * triangles are written out one by one. A start inside a box or sphere counts as a hit at time 0,
 * with the reversed ray direction as the normal.
 */
#include "framework/physics/PhysicsRay_Line3D.h"

#include "framework/math/Line.h"
#include "framework/math/Triangle.h"
#include "framework/physics/RayCastResult.h"

#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The target of every row in the box table, so the times there follow from faces at 0 and 10.
C3DBox const Cube(C3DVector(0, 0, 0), C3DVector(10, 10, 10));

// A segment and what it should meet.
struct CRayCase
{
    // Names the row in a failure message through SCOPED_TRACE.
    char const* Label;
    C3DVector Start, End;
    bool Hit;
    // Time and Normal are compared for hits only; rows that miss fill them with zeros.
    float Time;
    C3DVector Normal;
};

} // namespace

TEST(PhysicsRay_Line3D, BoundsSpanTheSegmentWhicheverWayItRuns)
{
    // X runs downwards and Y upwards, so Min and Max have to be picked per component: Min takes X
    // from the end and Y from the start.
    CPhysicsRay_Line3D const ray(C3DVector(5, -1, 2), C3DVector(-3, 4, 2));
    C3DBox const bounds = ray.GetBounds();
    EXPECT_TRUE(bounds.Valid);
    EXPECT_EQ(bounds.Min, C3DVector(-3, -1, 2));
    EXPECT_EQ(bounds.Max, C3DVector(5, 4, 2));
    EXPECT_EQ(bounds.BoundingRadius, -1.0f);
    // The value a ray gets when the constructor is given no flags.
    EXPECT_EQ(ray.Flags, 47u);

    // The state before any cast: a time of 1, the very end of the segment, and nothing recorded as
    // hit.
    CRayCastResult fresh;
    EXPECT_EQ(fresh.HitTime, 1.0f);
    EXPECT_EQ(fresh.HitIndex, -1);
    EXPECT_EQ(fresh.HitBox, nullptr);
    EXPECT_EQ(fresh.HitPrimitive, nullptr);
    EXPECT_EQ(fresh.HitElement, nullptr);
}

TEST(PhysicsRay_Line3D, BoxesAreEnteredThroughTheFirstFaceCrossedWithinTheSegment)
{
    // The limits are inclusive: a segment ending on a face hits at time 1, and a point resting on
    // one hits at time 0 with no normal. When two faces are crossed at the same time, X wins over
    // Y: from (-5, -5) to (5, 5) both are reached at 0.5 and the normal is -X.
    CRayCase const cases[] = {
        {"through the -X face", C3DVector(-10, 5, 5), C3DVector(20, 5, 5), true, 1.0f / 3.0f, C3DVector(-1, 0, 0)},
        {"through the +Z face", C3DVector(5, 5, 20), C3DVector(5, 5, 0), true, 0.5f, C3DVector(0, 0, 1)},
        {"starting inside", C3DVector(5, 5, 5), C3DVector(5, 25, 5), true, 0.0f, C3DVector(0, -1, 0)},
        {"ending exactly on a face", C3DVector(-10, 5, 5), C3DVector(0, 5, 5), true, 1.0f, C3DVector(-1, 0, 0)},
        {"stopping short", C3DVector(-10, 5, 5), C3DVector(-1, 5, 5), false, 0, C3DVector()},
        {"X and Y crossed at one time", C3DVector(-5, -5, 5), C3DVector(5, 5, 5), true, 0.5f, C3DVector(-1, 0, 0)},
        {"zero length on a face", C3DVector(0, 5, 5), C3DVector(0, 5, 5), true, 0.0f, C3DVector()},
        {"zero length outside", C3DVector(-1, 5, 5), C3DVector(-1, 5, 5), false, 0, C3DVector()},
        {"passing beside", C3DVector(-10, 11, 5), C3DVector(20, 11, 5), false, 0, C3DVector()},
    };
    for (CRayCase const& c : cases)
    {
        SCOPED_TRACE(c.Label);
        CPhysicsRay_Line3D const ray(c.Start, c.End);
        CRayCastResult result;
        // A wrong answer ends the whole test here, so later rows are not run.
        ASSERT_EQ(ray.Intersection(Cube, result), c.Hit);
        if (!c.Hit)
            continue;
        EXPECT_FLOAT_EQ(result.HitTime, c.Time);
        EXPECT_EQ(result.HitNormal, c.Normal);
    }
}

TEST(PhysicsRay_Line3D, LinesAreCrossedInXYWithTheNormalFacingTheRaysStart)
{
    CPhysicsRay_Line3D const up(C3DVector(5, -5, 3), C3DVector(5, 5, 3));
    CPhysicsRay_Line3D const down(C3DVector(5, 5, 3), C3DVector(5, -5, 3));
    C2DLine const eastward(C2DVector(0, 0), C2DVector(10, 0));
    C2DLine const westward(C2DVector(10, 0), C2DVector(0, 0));
    // Both directions of the same line must give the same normal, which shows that it depends on
    // the side the ray comes from and not on the order of the line's ends. The ray's height of 3
    // plays no part.
    for (C2DLine const& line : {eastward, westward})
    {
        CRayCastResult result;
        ASSERT_TRUE(up.Intersection(line, result));
        EXPECT_FLOAT_EQ(result.HitTime, 0.5f);
        EXPECT_EQ(result.HitNormal, C3DVector(0, -1, 0));
        ASSERT_TRUE(down.Intersection(line, result));
        EXPECT_EQ(result.HitNormal, C3DVector(0, 1, 0));
    }

    // Beyond either end of the line, or of the ray, nothing.
    CRayCastResult result;
    // At x = 11 the ray passes the line's end at 10; the next one starts at y = 1, already past
    // the line.
    EXPECT_FALSE(CPhysicsRay_Line3D(C3DVector(11, -5, 0), C3DVector(11, 5, 0)).Intersection(eastward, result));
    EXPECT_FALSE(CPhysicsRay_Line3D(C3DVector(5, 1, 0), C3DVector(5, 5, 0)).Intersection(eastward, result));

    // Parallel, collinear, or so nearly parallel that the squared cross product stays within 1e-4: never hit.
    EXPECT_FALSE(CPhysicsRay_Line3D(C3DVector(-5, 1, 0), C3DVector(5, 1, 0)).Intersection(eastward, result));
    EXPECT_FALSE(CPhysicsRay_Line3D(C3DVector(-5, 0, 0), C3DVector(5, 0, 0)).Intersection(eastward, result));
    C2DLine const unit(C2DVector(0, 0), C2DVector(1, 0));
    // The cross product with the unit line is the ray's Y length: 0.005 squared is 0.000025, below
    // the limit, while 0.02 squared is 0.0004, above it. The limit depends on the lengths, so a
    // very short ray can miss a line it crosses at a right angle.
    EXPECT_FALSE(CPhysicsRay_Line3D(C3DVector(0.5f, -0.0025f, 0), C3DVector(0.5f, 0.0025f, 0)).Intersection(unit, result));
    EXPECT_TRUE(CPhysicsRay_Line3D(C3DVector(0.5f, -0.01f, 0), C3DVector(0.5f, 0.01f, 0)).Intersection(unit, result));
}

TEST(PhysicsRay_Line3D, SpheresAreHitOnlyOnEntryWithinTheSegment)
{
    C3DVector const centre(10, 0, 0);
    // With radius 2 the sphere begins at x = 8, so the first ray enters after 8 of 20 units, at
    // 0.4. The start inside at (10, 1, 0) reports -Y, against the ray, although the sphere's
    // surface faces +Y on that side. Touching at a single point, as the grazing row does at y = 2,
    // is no hit.
    CRayCase const cases[] = {
        {"entering", C3DVector(0, 0, 0), C3DVector(20, 0, 0), true, 0.4f, C3DVector(-1, 0, 0)},
        {"starting inside", C3DVector(10, 1, 0), C3DVector(10, 11, 0), true, 0.0f, C3DVector(0, -1, 0)},
        {"inside without moving", C3DVector(10, 1, 0), C3DVector(10, 1, 0), true, 0.0f, C3DVector()},
        {"behind the start", C3DVector(20, 0, 0), C3DVector(30, 0, 0), false, 0, C3DVector()},
        {"beyond the end", C3DVector(0, 0, 0), C3DVector(5, 0, 0), false, 0, C3DVector()},
        {"grazing", C3DVector(0, 2, 0), C3DVector(20, 2, 0), false, 0, C3DVector()},
    };
    for (CRayCase const& c : cases)
    {
        SCOPED_TRACE(c.Label);
        CRayCastResult result;
        ASSERT_EQ(CPhysicsRay_Line3D(c.Start, c.End).Intersection(centre, 2.0f, result), c.Hit);
        if (!c.Hit)
            continue;
        EXPECT_NEAR(result.HitTime, c.Time, 1e-6f);
        ExpectNear(result.HitNormal, c.Normal);
    }
}

TEST(PhysicsRay_Line3D, TrianglesGiveTheCrossingAndThePlaneNormal)
{
    CTriangle const floor(C3DVector(0, 0, 1), C3DVector(10, 0, 1), C3DVector(0, 10, 1));
    CRayCastResult result;
    // Falls from 5 to -3 and meets the plane z = 1 after 4 of 8 units.
    ASSERT_TRUE(CPhysicsRay_Line3D(C3DVector(2, 2, 5), C3DVector(2, 2, -3)).Intersection(floor, result));
    EXPECT_FLOAT_EQ(result.HitTime, 0.5f);
    EXPECT_EQ(result.HitNormal, C3DVector(0, 0, 1));
    // Crosses the plane within the triangle's bounding square but beyond its slanted edge, where x
    // + y = 10.
    EXPECT_FALSE(CPhysicsRay_Line3D(C3DVector(8, 8, 5), C3DVector(8, 8, -3)).Intersection(floor, result));
}
