#include "framework/physics/PhysicsRay_SweptCircle.h"

#include "framework/physics/RayCastResult.h"

#include "support/CheckReports.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
C2DLine const Line(C2DVector(0, 0), C2DVector(10, 0));
// The line's left normal.
C3DVector const Left(0, 1, 0);

// A circle's move and when it should first touch the line.
struct CMoveCase
{
    char const* Label;
    C2DVector From, To;
    bool Hit;
    float Time;
};

CPhysicsRay_SweptCircle Circle(C2DVector const& from, C2DVector const& to, float radius = 1.0f)
{
    return CPhysicsRay_SweptCircle(C3DVector(from.X, from.Y, 0), C3DVector(to.X, to.Y, 0), radius, 47);
}
// Every move meets the line as its case says, with the line's left normal (a bounce off an end needs one too).
template <size_t N> void ExpectMoves(CMoveCase const (&cases)[N])
{
    for (CMoveCase const& c : cases)
    {
        SCOPED_TRACE(c.Label);
        CRayCastResult result;
        ASSERT_EQ(Circle(c.From, c.To).Intersection(Line, result), c.Hit);
        if (c.Hit)
        {
            EXPECT_NEAR(result.HitTime, c.Time, 1e-5f);
            EXPECT_EQ(result.HitNormal, Left);
        }
    }
}
} // namespace

TEST(PhysicsRay_SweptCircle, AStillCircleHitsALineAtZeroExactlyWhenItOverlapsTheSegment)
{
    struct Case
    {
        char const* Label;
        C2DVector Centre;
        bool Hit;
    } const cases[] = {
        {"over the middle", C2DVector(5, 0.5f), true},
        {"below the middle", C2DVector(5, -0.9f), true},
        {"clear of the line", C2DVector(5, 2), false},
        {"over an end", C2DVector(10.5f, 0.5f), true},
        {"past an end, near the carrier", C2DVector(11.5f, 0), false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.Label);
        CRayCastResult result;
        ASSERT_EQ(Circle(c.Centre, c.Centre).Intersection(Line, result), c.Hit);
        if (c.Hit)
        {
            EXPECT_EQ(result.HitTime, 0.0f);
            EXPECT_EQ(result.HitNormal, Left);
        }
    }
    // A line shorter than 1e-4 is never hit.
    CRayCastResult result;
    EXPECT_FALSE(Circle(C2DVector(0, 0), C2DVector(0, 0)).Intersection(C2DLine(C2DVector(0, 0), C2DVector(5e-5f, 0)), result));
}

TEST(PhysicsRay_SweptCircle, AMovingCircleTouchesALineWhereItFirstReachesIt)
{
    CMoveCase const cases[] = {
        {"straight at the middle", C2DVector(5, -5), C2DVector(5, 5), true, 0.4f},
        {"from above", C2DVector(5, 5), C2DVector(5, -5), true, 0.4f},
        {"at a slant", C2DVector(0, -6), C2DVector(10, 6), true, 5.0f / 12.0f},
        {"stopping short", C2DVector(5, -5), C2DVector(5, -2), false, 0},
        {"overlapping at the start", C2DVector(5, -0.5f), C2DVector(5, 5), true, 0.0f},
        {"crossing behind the start", C2DVector(5, 3), C2DVector(5, 10), false, 0},
        {"passing the end", C2DVector(12, -5), C2DVector(12, 5), false, 0},
    };
    ExpectMoves(cases);
}

TEST(PhysicsRay_SweptCircle, MovingAlongALineOnlyTheEndAheadCanBeHit)
{
    // Half a unit beside the line the circle of radius 1 first touches an end 0.866 before reaching it.
    float const early = std::sqrt(0.75f);
    CMoveCase const cases[] = {
        {"towards A, moving from A to B", C2DVector(-5, 0.5f), C2DVector(5, 0.5f), true, (5 - early) / 10},
        {"towards B, moving from B to A", C2DVector(15, 0.5f), C2DVector(5, 0.5f), true, (5 - early) / 10},
        {"starting over the line", C2DVector(2, 0.5f), C2DVector(8, 0.5f), true, 0.0f},
        {"moving away beyond B", C2DVector(12, 0.5f), C2DVector(20, 0.5f), false, 0},
        {"short of A", C2DVector(-9, 0.5f), C2DVector(-5, 0.5f), false, 0},
        {"too far beside", C2DVector(-5, 1.5f), C2DVector(5, 1.5f), false, 0},
    };
    ExpectMoves(cases);
}

TEST(PhysicsRay_SweptCircle, AParallelTimeOutsideTheSegmentIsReportedAndStillAHit)
{
    // Starting a hair outside the circle around A, moving along the line: the root test puts the touch just after
    // the start, the distance formula just before it.
    float const x = -2.41745257f;
    float const y = 2.00630212f;
    CPhysicsRay_SweptCircle const ray = Circle(C2DVector(x, y), C2DVector(x + 0.523641407f, y), 3.14154816f);
    CRayCastResult result;
    bool hit = false;
    std::string const out = CaptureStdoutOf([&] { hit = ray.Intersection(Line, result); });
    ASSERT_TRUE(hit);
    EXPECT_EQ(WithoutCheckDetails(out), "Assert!\n");
    EXPECT_LT(result.HitTime, 0.0f);
    EXPECT_GT(result.HitTime, -1e-5f);
}

TEST(PhysicsRay_SweptCircle, LineCircleRootsAndTheNearestTouch)
{
    float tA = 7, tB = 7;
    // Both roots behind the line's start: the larger first.
    ASSERT_TRUE(LineCircleIntersection(C2DVector(0, 0), 1.0f, C2DLine(C2DVector(5, 0), C2DVector(10, 0)), tA, tB));
    EXPECT_FLOAT_EQ(tA, -0.8f);
    EXPECT_FLOAT_EQ(tB, -1.2f);
    ASSERT_TRUE(LineCircleIntersection(C2DVector(0, 0), 1.0f, C2DLine(C2DVector(-5, 0), C2DVector(5, 0)), tA, tB));
    EXPECT_FLOAT_EQ(tA, 0.4f);
    EXPECT_FLOAT_EQ(tB, 0.6f);
    // A miss leaves both alone.
    EXPECT_FALSE(LineCircleIntersection(C2DVector(0, 3), 1.0f, C2DLine(C2DVector(-5, 0), C2DVector(5, 0)), tA, tB));
    EXPECT_FLOAT_EQ(tA, 0.4f);

    EXPECT_FLOAT_EQ(PointLineDistance(C2DVector(3, 4), C2DLine(C2DVector(-5, 0), C2DVector(5, 0))), 4.0f);

    // The ray's circle of radius 1 centred on the point.
    CPhysicsRay_SweptCircle const ray = Circle(C2DVector(0, 0), C2DVector(10, 0));
    C2DLine const& path = ray.Line2D;
    EXPECT_EQ(ray.NearestLineCircleIntersection(C2DVector(0.5f, 0), path, -0.1f, 1.1f), 0.0f);
    EXPECT_FLOAT_EQ(ray.NearestLineCircleIntersection(C2DVector(5, 0), path, -0.1f, 1.1f), 0.4f);
    EXPECT_EQ(ray.NearestLineCircleIntersection(C2DVector(11.5f, 0), path, -0.1f, 1.1f), 1.0f);
    EXPECT_EQ(ray.NearestLineCircleIntersection(C2DVector(15, 0), path, -0.1f, 1.1f), -1.0f);
    EXPECT_EQ(ray.NearestLineCircleIntersection(C2DVector(-3, 0), path, -0.1f, 1.1f), -1.0f);
    EXPECT_EQ(ray.NearestLineCircleIntersection(C2DVector(5, 3), path, -0.1f, 1.1f), -1.0f);
}

TEST(PhysicsRay_SweptCircle, CirclesBoxesAndCylindersAreMetInXY)
{
    CRayCastResult result;
    // A sphere of radius 2 at height 0: touched when the centres are 3 apart.
    ASSERT_TRUE(Circle(C2DVector(-10, 0), C2DVector(10, 0)).Intersection(C3DVector(0, 0, 0), 2.0f, result));
    EXPECT_FLOAT_EQ(result.HitTime, 0.35f);
    EXPECT_EQ(result.HitNormal, C3DVector(-1, 0, 0));
    // The cylinder's height is ignored.
    CRayCastResult cylinder;
    ASSERT_TRUE(Circle(C2DVector(-10, 0), C2DVector(10, 0)).Intersection(C3DVector(0, 0, 0), 2.0f, 0.0f, cylinder));
    EXPECT_EQ(cylinder.HitTime, result.HitTime);
    // Overlapping at the start, and not moving.
    ASSERT_TRUE(Circle(C2DVector(2, 0), C2DVector(10, 0)).Intersection(C3DVector(0, 0, 0), 2.0f, result));
    EXPECT_EQ(result.HitTime, 0.0f);
    EXPECT_EQ(result.HitNormal, C3DVector(1, 0, 0));
    EXPECT_TRUE(Circle(C2DVector(2, 0), C2DVector(2, 0)).Intersection(C3DVector(0, 0, 0), 2.0f, result));
    EXPECT_FALSE(Circle(C2DVector(3, 0), C2DVector(3, 0)).Intersection(C3DVector(0, 0, 0), 2.0f, result));
    EXPECT_FALSE(Circle(C2DVector(-10, 4), C2DVector(10, 4)).Intersection(C3DVector(0, 0, 0), 2.0f, result));

    // Boxes grow by the radius; the segment is flattened to Z = 0.
    CPhysicsRay_SweptCircle const high(C3DVector(-10, 0, 50), C3DVector(10, 0, 50), 1.0f, 47);
    ASSERT_TRUE(high.Intersection(C3DBox(C3DVector(0, -1, -1), C3DVector(4, 1, 1)), result));
    EXPECT_FLOAT_EQ(result.HitTime, 0.45f);
    EXPECT_EQ(result.HitNormal, C3DVector(-1, 0, 0));
}
