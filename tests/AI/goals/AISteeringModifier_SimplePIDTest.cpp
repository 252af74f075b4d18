/*
 * Checks the PID-driven steering in two situations: a stop close to the path point, and a
 * rate-limited turn toward it from further out. Update takes the owner's pose and the brain's
 * TurnSpeed and writes speed and rotation to the output, while the controllers' stored errors show
 * whether they ran. Each case makes a new modifier, since an error left from an earlier step would
 * change the controller's next answer.
 */
#include "framework/AI/goals/AISteeringModifier_SimplePID.h"

#include "AI/goals/SteeringSupport.h"
#include "framework/math/MathDefines.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using SimplePIDSteering = SteeringTest;
} // namespace

TEST_F(SimplePIDSteering, WithinFiveUnitsItStopsAndKeepsItsRotation)
{
    Face(1.0f);
    Owner->SetPosition(C3DVector(10.0f, 10.0f, 0.0f));
    // The distances are 0, 4.9 along x and 4.9 straight down, so height counts toward the five
    // units.
    const C3DVector points[] = {{10, 10, 0}, {14.9f, 10, 0}, {10, 10, -4.9f}};
    for (const C3DVector& point : points)
    {
        CAISteeringModifier_SimplePID steering(Name("steer"));
        CAISteeringModifier::COutput out;
        out.Speed = 99.0f;
        steering.Update(out, 0.1f, *Owner, *Brain, {point}, 150.0f);
        EXPECT_FLOAT_EQ(out.Speed, 0.0f) << point.X << "," << point.Z;
        EXPECT_NEAR(out.Rotation.Yaw, 1.0f, 1e-5f);
        EXPECT_NEAR(out.Rotation.Pitch, 0.0f, 1e-5f);
        EXPECT_EQ(steering.YawController.PreviousError, 0.0f) << "the controller is not stepped";
    }
}

TEST_F(SimplePIDSteering, TurnsByTheYawControllersAnswerAtTheTurnRateAndTakesTheDesiredPitch)
{
    // The point lies 0.05 rad to the left and above: the controller answers 0.1 at dt 0.1.
    const C3DVector point(100.0f * std::cos(0.05f), 100.0f * std::sin(0.05f), 100.0f);
    struct Case
    {
        const char* Label;
        float TurnSpeedDegrees; // negative: no property
        float Rate;
    } const cases[] = {{"PI rad/s without a turn speed", -1.0f, PI}, {"90 deg/s", 90.0f, PI / 2.0f}};
    // The case without a turn speed has to come first: the brain is shared, and a property set by
    // one case is not removed.
    for (const Case& c : cases)
    {
        if (c.TurnSpeedDegrees >= 0.0f)
        {
            const CProperty_Float turnSpeed(c.TurnSpeedDegrees);
            Brain->SetProperty(Name("TurnSpeed"), &turnSpeed);
        }
        CAISteeringModifier_SimplePID steering(Name("steer"));
        CAISteeringModifier::COutput out;
        steering.Update(out, 0.1f, *Owner, *Brain, {point}, 150.0f);
        // Rate x controller answer x dt: PI x 0.1 x 0.1 = 0.0314 without the property, 0.0157 at
        // 90 deg/s.
        EXPECT_NEAR(out.Rotation.Yaw, c.Rate * 0.1f * 0.1f, 1e-5f) << c.Label;
        // 100 up over 100 along is 45 degrees, and looking up is negative. The turn rate does not
        // limit it.
        EXPECT_NEAR(out.Rotation.Pitch, -PI / 4.0f, 1e-5f) << c.Label;
        EXPECT_FLOAT_EQ(out.Rotation.Roll, 0.0f) << c.Label;
        EXPECT_FLOAT_EQ(out.Speed, 150.0f) << c.Label;
        EXPECT_NE(steering.PitchController.PreviousError, 0.0f) << "the pitch controller is stepped";
    }
}
