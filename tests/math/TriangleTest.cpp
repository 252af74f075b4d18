#include "framework/math/Matrix.h"
#include "framework/math/Triangle.h"
#include "math/MathTestUtil.h"

#include <gtest/gtest.h>

namespace
{
// Unit right triangle in the floor, counter-clockwise seen from above.
CTriangle const Floor(C3DVector(0, 0, 0), C3DVector(1, 0, 0), C3DVector(0, 1, 0));
} // namespace

TEST(Triangle, DerivesEdgesAndPlane)
{
    EXPECT_EQ(Floor.Edges[0], C3DVector(1, 0, 0));
    EXPECT_EQ(Floor.Edges[1], C3DVector(-1, 1, 0));
    EXPECT_EQ(Floor.Edges[2], C3DVector(0, -1, 0));
    EXPECT_TRUE(Near(Floor.Plane.Normal, C3DVector(0, 0, 1)));
    CMatrix4 const up = CMatrix4::TranslationMatrix(C3DVector(0, 0, 3));
    CTriangle const moved = Floor.Transform(up);
    EXPECT_FLOAT_EQ(moved.Plane.Distance, 3);
    EXPECT_EQ(moved.Edges[1], Floor.Edges[1]);
}

TEST(Triangle, SegmentCrossingCountsPointsOnAnEdge)
{
    struct Case
    {
        C3DVector start, end;
        bool hit;
        float time;
    } const cases[] = {
        {{0.25f, 0.25f, 1}, {0.25f, 0.25f, -1}, true, 0.5f},
        {{0.5f, 0, 1}, {0.5f, 0, -3}, true, 0.25f},          // exactly on an edge
        {{0.5f, -0.001f, 1}, {0.5f, -0.001f, -1}, false, 9}, // 0.001 outside it
        {{0.8f, 0.8f, 1}, {0.8f, 0.8f, -1}, false, 9},
        {{0.2f, 0.2f, 1}, {0.2f, 0.2f, 0.5f}, false, 9},     // stops short
        {{0.2f, 0.2f, 1}, {0.2f, 0.2f, 0}, true, 1.0f},      // ends exactly on it
        {{0.2f, 0.2f, 1}, {0.2f, 0.2f, 1}, false, 9},        // no length
    };
    for (Case const& c : cases)
    {
        float time = 9;
        C3DVector normal;
        EXPECT_EQ(Floor.LineIntersection(c.start, c.end, time, normal), c.hit) << c.start.X << "," << c.start.Y;
        EXPECT_NEAR(time, c.time, 1e-6f);
        if (c.hit)
        {
            EXPECT_TRUE(Near(normal, C3DVector(0, 0, 1)));
        }
    }
}

TEST(Triangle, SweptBoxUsesTheSeparatingAxisSearch)
{
    float time;
    C3DVector normal;
    // A box of half size 0.5 dropping onto the floor triangle touches when its bottom reaches z = 0.
    ASSERT_TRUE(Floor.LineIntersection(C3DVector(0.25f, 0.25f, 2), C3DVector(0.25f, 0.25f, 0),
                                       C3DVector(0.5f, 0.5f, 0.5f), time, normal));
    EXPECT_NEAR(time, 0.75f, 1e-6f);
    EXPECT_TRUE(Near(normal, C3DVector(0, 0, 1)));
    // First contact exactly at the end of the sweep does not count for a triangle.
    EXPECT_FALSE(Floor.LineIntersection(C3DVector(0.25f, 0.25f, 2), C3DVector(0.25f, 0.25f, 0.5f),
                                        C3DVector(0.5f, 0.5f, 0.5f), time, normal));
    EXPECT_EQ(time, 1.0f);
}

TEST(Triangle, ReOrientLaysTheTriangleFlat)
{
    CTriangle const wall(C3DVector(0, 0, 0), C3DVector(0, 1, 0), C3DVector(0, 0, 1)); // normal +X
    CTriangle const flat = wall.ReOrient(C3DVector(1, 0, 0), C3DVector(0, 1, 0));
    // T = N x Z = (0, -1, 0), B = N x T = (0, 0, -1): corner (0, 1, 0) -> T coordinate -1, corner (0, 0, 1) -> B -1.
    EXPECT_EQ(flat.Points[0], C3DVector(0, 0, 0));
    EXPECT_EQ(flat.Points[1], C3DVector(0, -1, 0));
    EXPECT_EQ(flat.Points[2], C3DVector(-1, 0, 0));
    EXPECT_EQ(flat.Edges[0], flat.Points[1] - flat.Points[0]);

    // A vertical normal falls back to crossing with +Y.
    CTriangle const level = Floor.ReOrient(C3DVector(1, 0, 0), C3DVector(0, 1, 0));
    EXPECT_TRUE(Near(level.Points[1], C3DVector(0, -1, 0)));
}
