/*
 * Checks the plain steering, which turns the yaw toward the first path point by at most turn rate
 * x dt and takes the pitch to the point whole. The tests vary the starting direction, the point
 * and two brain properties, TurnSpeed and FaceMovementDirection, and read the result from the
 * output. Update does not turn the owner itself, so a second call starts from the same yaw as the
 * first.
 */
#include "framework/AI/goals/AISteeringModifier_Simple.h"

#include "AI/goals/SteeringSupport.h"
#include "framework/math/MathDefines.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using SimpleSteering = SteeringTest;

const CIndexedString TurnSpeed = SteeringTest::Name("TurnSpeed");
const CIndexedString FaceMovement = SteeringTest::Name("FaceMovementDirection");
} // namespace

TEST_F(SimpleSteering, TurnsAtMostTheTurnRateTowardThePointTheWrappedDifferenceChoosingTheSide)
{
    struct Case
    {
        const char* Label;
        float Facing;
        C3DVector Point;
        float TurnSpeedDegrees; // negative: no property
        // At dt 0.1 the limit is 0.1 rad without the property and 0.157 at 90 deg/s; the small
        // turn needs just 0.01 and so ends on the point. From 3.0 to -3.0 the raw difference of
        // -6.0 wraps to +0.283, giving 3.283, or 3.1 when held to 0.1.
        float Yaw;
    } const cases[] = {
        {"straight behind, 1 rad/s without a turn speed", 0.0f, {-100, 0, 0}, -1.0f, 0.1f},
        {"straight behind at 90 deg/s", 0.0f, {-100, 0, 0}, 90.0f, PI / 2.0f * 0.1f},
        {"behind on the right turns right", 0.0f, {-100, -1, 0}, 90.0f, -PI / 2.0f * 0.1f},
        {"a small turn stops on the point", 0.0f, {100, 1, 0}, 90.0f, std::atan2(1.0f, 100.0f)},
        // Facing 3.0, the point at -3.0: the short way is on through PI, and the yaw is not wrapped back.
        {"across PI", 3.0f, {100 * std::cos(-3.0f), 100 * std::sin(-3.0f), 0}, 9000.0f, 2.0f * PI - 3.0f},
        {"across PI, limited", 3.0f, {100 * std::cos(-3.0f), 100 * std::sin(-3.0f), 0}, -1.0f, 3.1f},
    };
    for (const Case& c : cases)
    {
        Face(c.Facing);
        // The brain is shared by the cases, so a case without a turn speed has to remove the one
        // set before it.
        if (c.TurnSpeedDegrees >= 0.0f)
        {
            const CProperty_Float turnSpeed(c.TurnSpeedDegrees);
            Brain->SetProperty(TurnSpeed, &turnSpeed);
        }
        else
            Brain->SetProperty(TurnSpeed, nullptr);
        CAISteeringModifier_Simple steering(Name("steer"));
        CAISteeringModifier::COutput out;
        // The second point lies in another direction, so it would spoil the expected yaw if it had
        // any influence.
        steering.Update(out, 0.1f, *Owner, *Brain, {c.Point, {500, 500, 0}}, 150.0f);
        EXPECT_NEAR(out.Rotation.Yaw, c.Yaw, 1e-4f) << c.Label;
        EXPECT_FLOAT_EQ(out.Speed, 150.0f) << c.Label;
    }
}

TEST_F(SimpleSteering, PitchFollowsThePointAndATurnSpeedReplacedByAnotherKindCountsAsMissing)
{
    const CProperty_Float fast(9000.0f);
    Brain->SetProperty(TurnSpeed, &fast);
    CAISteeringModifier_Simple steering(Name("steer"));
    // Activated while the float property is in place, so anything remembered from it is out of
    // date after the replacement below.
    steering.OnActivate(*Brain);
    CAISteeringModifier::COutput out;
    steering.Update(out, 0.1f, *Owner, *Brain, {{0, 100, -100}}, 80.0f);
    EXPECT_NEAR(out.Rotation.Yaw, PI / 2.0f, 1e-5f);

    // Replaced by another kind, the old property is freed: the steering must not read it.
    const CProperty_Bool other(true);
    Brain->SetProperty(TurnSpeed, &other);
    steering.Update(out, 0.1f, *Owner, *Brain, {{0, 100, -100}}, 80.0f);
    // Back at 1 rad/s, which is 0.1 in this step, counted from yaw 0 because the first update left
    // the owner unturned.
    EXPECT_NEAR(out.Rotation.Yaw, 0.1f, 1e-5f);
    // The point is 100 down over 100 along, and looking down is positive pitch.
    EXPECT_NEAR(out.Rotation.Pitch, PI / 4.0f, 1e-5f);
    EXPECT_FLOAT_EQ(out.Rotation.Roll, 0.0f);
}

TEST_F(SimpleSteering, AMoverThatNeedNotFaceItsWayTurnsFromItsDirectionOfTravel)
{
    const CProperty_Float turnSpeed(90.0f);
    Brain->SetProperty(TurnSpeed, &turnSpeed);
    // Travel is north while the rotation stays at yaw 0, so the two possible starting directions
    // give different answers.
    Physics->SetVelocity(C3DVector(0.0f, 50.0f, 0.0f));
    struct Case
    {
        const char* Label;
        int Face; // -1: no property
        float Yaw;
    } const cases[] = {
        {"faces its way", 1, PI / 2.0f * 0.1f},
        {"no property: faces its way", -1, PI / 2.0f * 0.1f},
        {"travels north already", 0, PI / 2.0f},
    };
    for (const Case& c : cases)
    {
        if (c.Face < 0)
            Brain->SetProperty(FaceMovement, nullptr);
        else
        {
            const CProperty_Bool face(c.Face == 1);
            Brain->SetProperty(FaceMovement, &face);
        }
        CAISteeringModifier_Simple steering(Name("steer"));
        CAISteeringModifier::COutput out;
        steering.Update(out, 0.1f, *Owner, *Brain, {{0, 100, 0}}, 80.0f);
        // From yaw 0 one step reaches 0.157; from the direction of travel, PI/2, the point is
        // already ahead and no turn is left.
        EXPECT_NEAR(out.Rotation.Yaw, c.Yaw, 1e-5f) << c.Label;
    }
}
