/*
 * Checks linear and quadratic splines: evaluating at a segment plus a position t, and sampling one
 * segment at a fixed step. Whole units of t carry over into later segments, so (1.5, 0) and (0.5,
 * 1) name the same place. Refused positions must leave the outputs alone, which the tests detect
 * by filling them with Untouched first. Empty, repeated and single points are covered as well.
 */
#include "framework/math/Spline.h"
#include "framework/math/Vector.h"
#include "math/MathTestUtil.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
// Two legs of length 10 meeting at a right angle: segments 0 and 1, with index 2 naming just the
// last point.
CLinearSpline<C3DVector> const Corner({C3DVector(0, 0, 0), C3DVector(10, 0, 0), C3DVector(10, 10, 0)});
// Lies off every curve tested here, so an output still holding it was not written.
C3DVector const Untouched(-7, -7, -7);
} // namespace

TEST(Spline, EvaluateWalksSegmentsAndRefusesPositionsPastTheEnd)
{
    struct Case
    {
        float t;
        // The largest unsigned value guards against overflow: adding even one whole segment to it
        // would wrap round to 0 and look valid.
        unsigned int segment;
        bool ok;
        C3DVector point, tangent;
    } const cases[] = {
        {0.5f, 0, true, {5, 0, 0}, {1, 0, 0}},
        {1.5f, 0, true, {10, 5, 0}, {0, 1, 0}},
        {1.0f, 1, true, {10, 10, 0}, {0, 1, 0}},
        {0.0f, 2, true, {10, 10, 0}, Untouched}, // the last point leaves the tangent as it was
        {-0.5f, 0, true, {-5, 0, 0}, {1, 0, 0}}, // extrapolates backward
        {0.5f, 2, false, Untouched, Untouched},
        {2.5f, 0, false, Untouched, Untouched},
        {std::numeric_limits<float>::infinity(), 0, false, Untouched, Untouched},
        {1e30f, 0, false, Untouched, Untouched},
        {0.5f, 0xFFFFFFFFu, false, Untouched, Untouched},
    };
    for (Case const& c : cases)
    {
        C3DVector point = Untouched, tangent = Untouched;
        EXPECT_EQ(Corner.Evaluate(c.t, c.segment, point, tangent), c.ok) << c.t << " " << c.segment;
        // For a refused position the expected point is Untouched, so this also proves that nothing
        // was written.
        EXPECT_TRUE(Near(point, c.point)) << c.t << " " << c.segment;
        EXPECT_TRUE(Near(tangent, c.tangent)) << c.t << " " << c.segment;
    }
}

TEST(Spline, DegenerateSplines)
{
    CLinearSpline<C3DVector> const same({C3DVector(1, 2, 3), C3DVector(1, 2, 3)});
    C3DVector point, tangent = Untouched;
    EXPECT_TRUE(same.Evaluate(0.5f, 0, point, tangent));
    EXPECT_EQ(point, C3DVector(1, 2, 3));
    // The segment has no length, so its tangent is zero and not the NaN that normalizing would
    // give.
    EXPECT_EQ(tangent, C3DVector(0, 0, 0));

    CLinearSpline<C3DVector> const empty({});
    EXPECT_EQ(empty.GetNumPoints(), 0u);
    // With no points, a count minus one would wrap to a huge unsigned number, so both small and
    // huge indices are tried.
    for (unsigned int segment : {0u, 1u, 0xFFFFFFFFu})
        EXPECT_FALSE(empty.Evaluate(0.0f, segment, point, tangent));
}

TEST(QuadraticSpline, OnePieceAPointThroughTheLegsMidpoints)
{
    // The pieces join at the leg midpoints (500, 0, 0) and (1000, 500, 0), with the given points
    // as control points. Halfway along the middle piece, x is 0.25 * 500 + 0.5 * 1000 + 0.25 *
    // 1000 = 875. The first and last points serve as both end and control, so the speed there
    // drops to zero.
    CQuadraticSpline<C3DVector> const bend({C3DVector(0, 0, 0), C3DVector(1000, 0, 0), C3DVector(1000, 1000, 0)});
    struct Case
    {
        float t;
        unsigned int segment;
        bool ok;
        C3DVector point, tangent;
    } const cases[] = {
        {0.0f, 0, true, {0, 0, 0}, {0, 0, 0}},    // the curve's very ends have no direction
        {0.5f, 0, true, {125, 0, 0}, {1, 0, 0}}, // the first piece is straight but slows into its start
        {1.0f, 0, true, {500, 0, 0}, {1, 0, 0}},
        {0.0f, 1, true, {500, 0, 0}, {1, 0, 0}},
        {0.5f, 1, true, {875, 125, 0}, {0.70710678f, 0.70710678f, 0}},
        {1.0f, 1, true, {1000, 500, 0}, {0, 1, 0}},
        {1.5f, 0, true, {875, 125, 0}, {0.70710678f, 0.70710678f, 0}}, // t past 1 walks on
        {0.5f, 2, true, {1000, 875, 0}, {0, 1, 0}}, // and so is the last
        {1.0f, 2, true, {1000, 1000, 0}, {0, 0, 0}},
        {0.5f, 3, false, Untouched, Untouched},                         // past the last piece
        {1.5f, 2, false, Untouched, Untouched},
        {std::numeric_limits<float>::quiet_NaN(), 0, false, Untouched, Untouched},
        {std::numeric_limits<float>::infinity(), 0, false, Untouched, Untouched},
        {16777216.0f, 0, false, Untouched, Untouched},
        {0.5f, 0xFFFFFFFFu, false, Untouched, Untouched},
    };
    // Three points give three pieces here, where a linear spline has two segments.
    EXPECT_EQ(bend.GetNumPoints(), 3u);
    for (Case const& c : cases)
    {
        C3DVector point = Untouched, tangent = Untouched;
        EXPECT_EQ(bend.Evaluate(c.t, c.segment, point, tangent), c.ok) << c.t << " " << c.segment;
        EXPECT_TRUE(Near(point, c.point)) << c.t << " " << c.segment;
        EXPECT_TRUE(Near(tangent, c.tangent)) << c.t << " " << c.segment;
    }

    // Repeated points make a piece of no length: a point with the zero tangent. No points, no piece.
    CQuadraticSpline<C3DVector> const single({C3DVector(1, 2, 3)});
    C3DVector point, tangent = Untouched;
    EXPECT_TRUE(single.Evaluate(0.5f, 0, point, tangent));
    EXPECT_EQ(point, C3DVector(1, 2, 3));
    EXPECT_EQ(tangent, C3DVector(0, 0, 0));
    // One point makes one piece, so index 1 is already past the end.
    EXPECT_FALSE(single.Evaluate(0.5f, 1, point, tangent));
    EXPECT_FALSE(CQuadraticSpline<C3DVector>({}).Evaluate(0.0f, 0, point, tangent));
}

TEST(Spline, CalculatePointsSamplesOneSegment)
{
    std::vector<C3DVector> points, tangents;
    ASSERT_TRUE(Corner.CalculatePoints(0.25f, 0, points, tangents));
    // Four steps of 0.25 fit into the segment, and both ends are sampled, which makes five points.
    ASSERT_EQ(points.size(), 5u);
    for (unsigned int i = 0; i < 5; ++i)
    {
        EXPECT_TRUE(Near(points[i], C3DVector(2.5f * i, 0, 0)));
        EXPECT_TRUE(Near(tangents[i], C3DVector(1, 0, 0)));
    }
    ASSERT_TRUE(Corner.CalculatePoints(0.3f, 0, points, tangents));
    // Three whole steps of 0.3 fit, giving four points. The last is placed on the segment's end,
    // not at 0.9.
    ASSERT_EQ(points.size(), 4u);
    EXPECT_TRUE(Near(points[2], C3DVector(6, 0, 0)));
    EXPECT_EQ(points[3], C3DVector(10, 0, 0));
    ASSERT_TRUE(Corner.CalculatePoints(2.0f, 1, points, tangents));
    // A step longer than the segment leaves a single sample, and that is the end point.
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0], C3DVector(10, 10, 0));

    // A segment past the end leaves the resized elements as they were.
    points.assign(3, C3DVector(1, 1, 1));
    tangents.clear();
    // The call still succeeds and resizes both vectors to 3, so the tangents it adds are zero.
    ASSERT_TRUE(Corner.CalculatePoints(0.5f, 5, points, tangents));
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[2], C3DVector(1, 1, 1));
    EXPECT_EQ(tangents[2], C3DVector(0, 0, 0));
}

TEST(Spline, CalculatePointsRefusesStepsThatCannotSample)
{
    // A step of 1e-30 is positive but would ask for about 1e30 points, more than a vector can
    // hold.
    for (float step : {0.0f, -0.5f, 1e-30f, std::numeric_limits<float>::quiet_NaN()})
    {
        std::vector<C3DVector> points(2), tangents;
        // gtest allows one stdout capture at a time, so each pass must end its own before the next
        // begins.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(Corner.CalculatePoints(step, 0, points, tangents)) << step;
        std::string const output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find("WARNING: CSplineBase::CalculatePoints(): step"), std::string::npos) << output;
        // The step is refused before either vector is resized.
        EXPECT_EQ(points.size(), 2u);
        EXPECT_TRUE(tangents.empty());
    }
}
