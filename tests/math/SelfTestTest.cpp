/*
 * Runs the library's own self tests with stdout captured; RunMatrix3UnitTests is judged by the
 * empty output alone.
 */
#include "framework/math/Matrix.h"
#include "framework/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(MathSelfTests, PrintNothingWhenTheMathsIsRight)
{
    testing::internal::CaptureStdout();
    RunMatrix3UnitTests();
    bool const matrix4 = RunMatrix4UnitTests();
    bool const quaternion = RunQuaternionUnitTests();
    // Buffered text must be flushed before the capture is read.
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(matrix4);
    EXPECT_TRUE(quaternion);
}
