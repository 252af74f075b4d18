/*
 * Pins down the arithmetic of the PID controller, whose Update takes a deviation and a time step
 * and returns an answer clamped to a range. The deviation is stored with its sign reversed, so a
 * positive input leaves a negative Error and Integral. State carries over between calls, so the
 * order of updates matters and each test starts with a new controller.
 */
#include "framework/AI/goals/PIDController.h"

#include "framework/math/MathDefines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
CPIDController YawController()
{
    return CPIDController(1.0f, 1.0f, 0.1f, PI / 2.0f, -1.0f, 1.0f);
}
} // namespace

TEST(PIDController, AConstantErrorAnswersProportionalAndDerivativeFirstThenTheIntegralGrows)
{
    CPIDController pid = YawController();
    // The first answer is 0.05 + 0.1 x 0.05 / 0.1 = 0.1. After that the error no longer changes,
    // and the sum of earlier errors adds 0.05 x 0.1 = 0.005 per step. The current error joins the
    // sum after the answer, without dt, so four steps leave 4 x -0.05.
    const float expected[] = {0.1f, 0.055f, 0.06f, 0.065f};
    for (float answer : expected)
        EXPECT_NEAR(pid.Update(0.05f, 0.1f), answer, 1e-6f);
    EXPECT_NEAR(pid.Integral, -0.2f, 1e-6f);
    EXPECT_FLOAT_EQ(pid.Error, -0.05f);
    EXPECT_FLOAT_EQ(pid.PreviousError, -0.05f);
    EXPECT_FLOAT_EQ(pid.ErrorChange, 0.0f);
}

TEST(PIDController, AnAnswerBeyondTheRangeIsClampedAndLeavesTheIntegralAlone)
{
    CPIDController pid = YawController();
    // 1 + 0.1 x 1 / 0.1 = 2 is cut to 1. The error is inside the window of PI/2, so it is the
    // clamping that keeps the sum at 0.
    EXPECT_FLOAT_EQ(pid.Update(1.0f, 0.1f), 1.0f);
    EXPECT_FLOAT_EQ(pid.Integral, 0.0f);
    EXPECT_FLOAT_EQ(pid.Update(-1.0f, 0.1f), -1.0f);
    EXPECT_FLOAT_EQ(pid.Integral, 0.0f);
    EXPECT_FLOAT_EQ(pid.PreviousError, 1.0f);
}

TEST(PIDController, AnErrorAsLargeAsTheWindowIsNotSummed)
{
    // A wide output range, so only the window decides.
    CPIDController pid(0.1f, 1.0f, 0.0f, 0.5f, -10.0f, 10.0f);
    pid.Update(0.5f, 0.1f);
    EXPECT_FLOAT_EQ(pid.Integral, 0.0f);
    pid.Update(-0.5f, 0.1f);
    EXPECT_FLOAT_EQ(pid.Integral, 0.0f);
    pid.Update(0.49f, 0.1f);
    EXPECT_FLOAT_EQ(pid.Integral, -0.49f);
}

TEST(PIDController, AStepShorterThanAMicrosecondAnswersZeroAndChangesNothing)
{
    const float steps[] = {0.0f, 9e-7f, -0.1f, std::numeric_limits<float>::quiet_NaN()};
    for (float dt : steps)
    {
        CPIDController pid = YawController();
        // Leaves non-zero state behind, so a reset would be noticed as well as a further step.
        pid.Update(0.05f, 0.1f);
        const CPIDController before = pid;
        EXPECT_EQ(pid.Update(0.3f, dt), 0.0f) << dt;
        EXPECT_EQ(pid.Error, before.Error) << dt;
        EXPECT_EQ(pid.Integral, before.Integral) << dt;
        EXPECT_EQ(pid.ErrorChange, before.ErrorChange) << dt;
        EXPECT_EQ(pid.PreviousError, before.PreviousError) << dt;
    }
}
