#include "framework/math/Box.h"
#include "framework/math/CollisionUtil.h"
#include "framework/math/Line.h"
#include "framework/math/Triangle.h"
#include "math/MathTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
C3DVector const AX(1, 0, 0), AY(0, 1, 0), AZ(0, 0, 1);
C3DVector const Half(0.5f, 0.5f, 0.5f);
C3DBox const Target(C3DVector(-1, -1, -1), C3DVector(1, 1, 1));
} // namespace

TEST(CollisionUtil, SweptBoxAgainstABox)
{
    struct Case
    {
        C3DVector start, end;
        bool hit;
        float time;
        C3DVector normal;
    } const cases[] = {
        {{-5, 0, 0}, {5, 0, 0}, true, 0.35f, {-1, 0, 0}},
        {{-5, 3, 0}, {5, 3, 0}, false, 1.0f, {9, 9, 9}},   // separated along Y, which it never moves along
        {{0.5f, 0, 0}, {3, 0, 0}, true, 0.0f, {-1, 0, 0}}, // overlapping at the start: against the motion
        {{0, 0, 0}, {0, 0, 0}, true, 0.0f, {0, 0, 0}},     // overlapping and not moving
        {{-5, 0, 0}, {-1.5f, 0, 0}, true, 1.0f, {-1, 0, 0}}, // touching exactly at the end counts for a box
        {{-5, 0, 0}, {-2, 0, 0}, false, 1.0f, {9, 9, 9}},
    };
    for (Case const& c : cases)
    {
        float time = 9;
        C3DVector normal(9, 9, 9);
        EXPECT_EQ(CCollisionUtil::FindSeparatingAxis(Target, c.start, c.end, Half, AX, AY, AZ, time, normal), c.hit)
            << c.start.X << " -> " << c.end.X;
        EXPECT_NEAR(time, c.time, 1e-6f);
        EXPECT_TRUE(Near(normal, c.normal));
    }

    // A box turned 45 degrees about Z reaches the target later: its corner sticks out by sqrt(0.5).
    float const s = std::sqrt(0.5f);
    float time;
    C3DVector normal;
    ASSERT_TRUE(CCollisionUtil::FindSeparatingAxis(Target, C3DVector(-5, 0, 0), C3DVector(5, 0, 0), Half,
                                                   C3DVector(s, s, 0), C3DVector(-s, s, 0), AZ, time, normal));
    EXPECT_NEAR(time, (-1 - s + 5) / 10, 1e-5f);
}

TEST(CollisionUtil, SweptBoxAgainstAWall)
{
    C2DLine const wall(C2DVector(2, -5), C2DVector(2, 5)); // stands on every height
    float time;
    C3DVector normal;
    ASSERT_TRUE(CCollisionUtil::FindSeparatingAxis(wall, C3DVector(0, 0, 100), C3DVector(4, 0, 100), Half, AX, AY,
                                                   AZ, time, normal));
    EXPECT_NEAR(time, 1.5f / 4, 1e-6f);
    EXPECT_TRUE(Near(normal * (1.0f / normal.GetMagnitude()), C3DVector(-1, 0, 0)));

    // Contact exactly at the end does not count for a wall; passing beside its end misses.
    EXPECT_FALSE(CCollisionUtil::FindSeparatingAxis(wall, C3DVector(0, 0, 0), C3DVector(1.5f, 0, 0), Half, AX, AY, AZ,
                                                    time, normal));
    EXPECT_EQ(time, 1.0f);
    EXPECT_FALSE(CCollisionUtil::FindSeparatingAxis(wall, C3DVector(0, 7, 0), C3DVector(4, 7, 0), Half, AX, AY, AZ,
                                                    time, normal));

    // A wall of zero length is a post: hit by a box passing over it, missed beside it, never NaN.
    C2DLine const post(C2DVector(2, 0), C2DVector(2, 0));
    ASSERT_TRUE(CCollisionUtil::FindSeparatingAxis(post, C3DVector(0, 0, 0), C3DVector(4, 0, 0), Half, AX, AY, AZ,
                                                   time, normal));
    EXPECT_NEAR(time, 1.5f / 4, 1e-6f);
    EXPECT_TRUE(std::isfinite(normal.X) && std::isfinite(normal.Y) && std::isfinite(normal.Z));
    EXPECT_FALSE(CCollisionUtil::FindSeparatingAxis(post, C3DVector(0, 1, 0), C3DVector(4, 1, 0), Half, AX, AY, AZ,
                                                    time, normal));
}

TEST(CollisionUtil, AxisTestsSkipDegenerateAxesAndEmptyListsNeverOverlap)
{
    std::vector<C3DVector> const none;
    std::vector<C3DVector> const one = {C3DVector(0, 0, 0)};
    float tFirst = -3.4e38f, tLast = 3.4e38f;
    C3DVector n(7, 7, 7);
    EXPECT_FALSE(CCollisionUtil::TestSeparatingAxis(none, AX, 0.0f, 0.0f, 1.0f, tFirst, tLast, n));
    EXPECT_FALSE(CCollisionUtil::TestSeparatingAxis(none, AX, -5.0f, 5.0f, 1.0f, tFirst, tLast, n));
    // A parallel (zero) axis never separates, even for shapes far apart.
    EXPECT_TRUE(CCollisionUtil::TestSeparatingAxis(one, C3DVector(0, 0, 0), C3DVector(100, 0, 0),
                                                   C3DVector(100, 0, 0), AX, AY, AZ, Half, tFirst, tLast, n));
    CTriangle const triangle(C3DVector(0, 0, 0), C3DVector(1, 0, 0), C3DVector(0, 1, 0));
    EXPECT_TRUE(CCollisionUtil::TestSeparatingAxis(triangle, AX, AX * 2.0f, C3DVector(100, 0, 0),
                                                   C3DVector(100, 0, 0), AX, AY, AZ, Half, tFirst, tLast, n));
    EXPECT_EQ(n, C3DVector(7, 7, 7));

    // The first axis to reach the latest entry keeps the normal.
    EXPECT_TRUE(CCollisionUtil::TestSeparatingAxis(one, AX, -5.0f, 5.0f, 1.0f, tFirst, tLast, n));
    EXPECT_FLOAT_EQ(tFirst, 0.4f);
    EXPECT_EQ(n, -AX);
    EXPECT_TRUE(CCollisionUtil::TestSeparatingAxis(one, AY, -5.0f, 5.0f, 1.0f, tFirst, tLast, n));
    EXPECT_EQ(n, -AX);
}

TEST(CollisionUtil, SweptBoxAgainstATriangleRejectsContactAtTheEnd)
{
    CTriangle const floor(C3DVector(-5, -5, 0), C3DVector(5, -5, 0), C3DVector(0, 5, 0));
    float time;
    C3DVector normal;
    ASSERT_TRUE(CCollisionUtil::FindSeparatingAxis(floor, C3DVector(0, 0, 3), C3DVector(0, 0, -1), Half, AX, AY, AZ,
                                                   time, normal));
    EXPECT_NEAR(time, 2.5f / 4, 1e-6f);
    EXPECT_GT(normal.Z, 0.0f);
    EXPECT_FALSE(CCollisionUtil::FindSeparatingAxis(floor, C3DVector(0, 0, 3), C3DVector(0, 0, 0.5f), Half, AX, AY,
                                                    AZ, time, normal));
    EXPECT_EQ(time, 1.0f);
    // Beside the triangle.
    EXPECT_FALSE(CCollisionUtil::FindSeparatingAxis(floor, C3DVector(20, 0, 3), C3DVector(20, 0, -1), Half, AX, AY,
                                                    AZ, time, normal));
}
