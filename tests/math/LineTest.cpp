/*
 * Checks nearest-point queries and matrix transforms on 2D and 3D line segments, including
 * segments of zero length.
 */
#include "framework/math/Line.h"
#include "framework/math/Matrix.h"
#include "math/MathTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Line, NearestPointClampsToTheEnds)
{
    C2DLine const flat(C2DVector(0, 0), C2DVector(10, 0));
    // The projection falls at x = 15, past the end, so the result is the end itself.
    EXPECT_EQ(flat.NearestPoint(C2DVector(15, 3)), C2DVector(10, 0));
    EXPECT_EQ(flat.NearestPoint(C2DVector(-2, 3)), C2DVector(0, 0));
    EXPECT_EQ(flat.NearestPoint(C2DVector(4, 3)), C2DVector(4, 0));

    C3DLine const line(C3DVector(0, 0, 0), C3DVector(0, 0, 10));
    EXPECT_TRUE(Near(line.NearestPoint(C3DVector(1, 1, 6)), C3DVector(0, 0, 6)));

    // Zero length: the start point, never NaN.
    EXPECT_EQ(C3DLine(C3DVector(1, 2, 3), C3DVector(1, 2, 3)).NearestPoint(C3DVector(5, 5, 5)), C3DVector(1, 2, 3));
    EXPECT_EQ(C2DLine(C2DVector(1, 2), C2DVector(1, 2)).NearestPoint(C2DVector(5, 5)), C2DVector(1, 2));
}

TEST(Line, TransformMovesBothEnds)
{
    CMatrix4 m = CMatrix4::ScaleMatrix(C3DVector(2, 2, 2));
    m.SetTranslation(C3DVector(1, 0, 5));
    // Scale applies before translation: (1, 1, 1) becomes (2, 2, 2), then (3, 2, 7).
    C3DLine const moved = C3DLine(C3DVector(1, 1, 1), C3DVector(0, 0, 0)).Transform(m);
    EXPECT_EQ(moved.Start, C3DVector(3, 2, 7));
    EXPECT_EQ(moved.End, C3DVector(1, 0, 5));
    // The same 3D matrix serves the flat line, and its Z translation of 5 has no effect.
    C2DLine const flat = C2DLine(C2DVector(1, 1), C2DVector(0, 0)).Transform(m);
    EXPECT_EQ(flat.Start, C2DVector(3, 2));
    EXPECT_EQ(flat.End, C2DVector(1, 0));
}
