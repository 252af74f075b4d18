/*
 * Checks the car steering, which answers with throttle and steering values. Update slows for
 * bends, turns the gap to the desired speed into throttle, runs a controller on the heading error
 * and, once there is an avoidance world, lets converging obstacles adjust the steering. Tests of
 * the search use a subclass that supplies obstacles with their meeting times and counts the
 * searches; the others use the modifier itself without a world. The car stays at the origin facing
 * +x, so positive angles and positive steering mean left.
 */
#include "framework/AI/goals/AISteeringModifier_WheeledVehicle.h"

#include "AI/goals/SteeringSupport.h"
#include "framework/AI/AIDebugFlags.h"
#include "framework/math/MathDefines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using WheeledVehicleSteering = SteeringTest;

// Reports the given obstacles as converging, as the vehicle avoidance search would.
class CFakeObstacleSteering : public CAISteeringModifier_WheeledVehicle
{
public:
    CFakeObstacleSteering() : CAISteeringModifier_WheeledVehicle(SteeringTest::Name("steer")) {}
    std::vector<CWorldObjectBase*> Found;
    std::vector<float> FoundTimes;
    // Tells whether Update reached the search at all, which an unchanged steering value alone
    // would not show.
    int Searches = 0;

    // Moves the obstacle as well as listing it, since the push depends on where it stands. Found
    // and FoundTimes run in parallel, one time per obstacle, so they are replaced together.
    void MeetAt(CWorldObjectBase& obstacle, const C3DVector& at, float time)
    {
        obstacle.SetPosition(at);
        Found = {&obstacle};
        FoundTimes = {time};
    }

protected:
    void GetConvergingObstacles(const CDynamicAvoidanceWorld&, const CWorldObjectBase&,
                                std::vector<CWorldObjectBase*>& obstacles, std::vector<float>& times) override
    {
        ++Searches;
        obstacles = Found;
        times = FoundTimes;
    }
};

// A level point at an angle counted counter-clockwise from +x, so positive angles lie to the left
// of the car.
C3DVector Polar(float radius, float angle)
{
    return C3DVector(radius * std::cos(angle), radius * std::sin(angle), 0.0f);
}
} // namespace

TEST_F(WheeledVehicleSteering, SharpBendsAndPathsTurningBackSlowTheCarToACrawlOf100)
{
    struct Case
    {
        const char* Label;
        std::vector<C3DVector> Path;
        // A bend of 45 degrees halves 300 to 150, and from 90 degrees on the result stays at 100.
        // In the last case the first point is straight ahead and would by itself allow 300, so the
        // slowdown comes from the path beyond it.
        float Speed;
    } const cases[] = {
        {"straight on", {{1000, 0, 0}}, 300.0f},
        {"45 degrees", {Polar(1000, PI / 4.0f)}, 150.0f},
        {"90 degrees", {{0, 1000, 0}}, 100.0f},
        {"behind", {{-1000, 0, 0}}, 100.0f},
        {"path turning back", {{100, 0, 0}, {-500, 0, 0}}, 100.0f},
    };
    for (const Case& c : cases)
    {
        CAISteeringModifier_WheeledVehicle steering(Name("steer"));
        CAISteeringModifier::COutput out;
        steering.Update(out, 0.1f, *Owner, *Brain, c.Path, 300.0f);
        EXPECT_NEAR(out.Speed, c.Speed, 1e-2f) << c.Label;
        EXPECT_TRUE(out.UseSteering) << c.Label;
        EXPECT_TRUE(out.UseThrottle) << c.Label;
    }
}

TEST_F(WheeledVehicleSteering, ThrottleCloseTheGapToTheDesiredSpeedButNeverBrakes)
{
    struct Case
    {
        C3DVector Measured;
        // The forward part of the measured velocity is what counts: 250 of 300 leaves a gap of 50
        // and gives 0.5, with or without 900 sideways. Standing still or rolling backward gives
        // full throttle, and driving too fast gives 0 instead of a negative value.
        float Throttle;
    } const cases[] = {
        {{0, 0, 0}, 1.0f}, {{250, 0, 0}, 0.5f}, {{250, 900, 0}, 0.5f}, {{300, 0, 0}, 0.0f}, {{500, 0, 0}, 0.0f},
        {{-100, 0, 0}, 1.0f},
    };
    for (const Case& c : cases)
    {
        Physics->SetCurrentVelocity(c.Measured);
        CAISteeringModifier_WheeledVehicle steering(Name("steer"));
        CAISteeringModifier::COutput out;
        steering.Update(out, 0.1f, *Owner, *Brain, {{1000, 0, 0}}, 300.0f);
        EXPECT_NEAR(out.Throttle, c.Throttle, 1e-5f) << c.Measured.X << "," << c.Measured.Y;
    }
}

TEST_F(WheeledVehicleSteering, SteeringFollowsTheHeadingErrorWithinHalfLock)
{
    struct Case
    {
        const char* Label;
        C3DVector Point;
        float Steering;
    } const cases[] = {
        {"hard left", {0, 1000, 0}, 0.5f},
        {"hard right", {0, -1000, 0}, -0.5f},
        // The controller's first answer to 0.05 rad is 2 x (0.05 + 0.2 x 0.05 / 0.1).
        {"slightly left", Polar(1000, 0.05f), 0.3f},
        {"ahead", {1000, 0, 0}, 0.0f},
    };
    for (const Case& c : cases)
    {
        // The derivative part depends on the previous error, so a modifier used for an earlier
        // case would not give the first answer worked out above.
        CAISteeringModifier_WheeledVehicle steering(Name("steer"));
        CAISteeringModifier::COutput out;
        steering.Update(out, 0.1f, *Owner, *Brain, {c.Point}, 300.0f);
        EXPECT_NEAR(out.Steering, c.Steering, 1e-4f) << c.Label;
    }
}

TEST_F(WheeledVehicleSteering, ObstaclesPushTheSteeringAwayHarderStraightAheadAndSooner)
{
    CWorldObject* other = NewObject("Other");
    const float dt = 0.01f;
    struct Case
    {
        const char* Label;
        C3DVector At;
        float Time;
        // The change is strength x dt x (1 - sideways part of the unit direction to the obstacle),
        // with strengths here of 40 - 10 x time: 40, 30 and 10 at times 0, 1 and 3. At 45 degrees
        // and time 1 that is 0.293 x 30 x 0.01 = 0.088, to the left for an obstacle on the right.
        // Dead ahead pushes right.
        float Change;
    } const cases[] = {
        {"dead ahead at time 0", {100, 0, 0}, 0.0f, -40.0f * dt},
        {"dead ahead at time 3", {100, 0, 0}, 3.0f, -10.0f * dt},
        {"fully right", {0, -100, 0}, 0.0f, 0.0f},
        {"45 degrees right at time 1", Polar(100, -PI / 4.0f), 1.0f, (1.0f - std::sqrt(0.5f)) * 30.0f * dt},
        {"45 degrees left at time 1", Polar(100, PI / 4.0f), 1.0f, -(1.0f - std::sqrt(0.5f)) * 30.0f * dt},
        // On the car itself it has no side: skipped, so no NaN reaches the steering.
        {"on the car", {0, 0, 0}, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        other->SetPosition(c.At);
        CAISteeringModifier_WheeledVehicle steering(Name("steer"));
        CAISteeringModifier::COutput out;
        // Starts away from 0 to show that avoidance adds to the steering already chosen.
        out.Steering = 0.1f;
        steering.ApplyObstacleAvoidance(out, dt, *Owner, *Brain, C3DVector(1, 0, 0), {other}, {c.Time}, 300.0f);
        EXPECT_NEAR(out.Steering, 0.1f + c.Change, 1e-5f) << c.Label;
    }

    other->SetPosition(C3DVector(100, 0, 0));
    CAISteeringModifier_WheeledVehicle steering(Name("steer"));
    CAISteeringModifier::COutput out;
    // A step of 1 s asks for a change of -40, far past the limit.
    steering.ApplyObstacleAvoidance(out, 1.0f, *Owner, *Brain, C3DVector(1, 0, 0), {other}, {0.0f}, 300.0f);
    EXPECT_FLOAT_EQ(out.Steering, -0.5f) << "held within half lock";
}

TEST_F(WheeledVehicleSteering, TheUpdateAvoidsTheObstaclesOfAnAvoidanceWorldMadeAfterActivation)
{
    CFakeObstacleSteering steering;
    steering.MeetAt(*NewObject("Other"), C3DVector(100, 0, 0), 0.0f);
    // The pathing system exists before activation but its avoidance world does not.
    // AddAvoidanceWorld later uses this same system, because Pathing is already set.
    Pathing = new CGameComponent_PathingSystem(Name("Pathing"));
    Game->AddGameComponent(*Pathing, CGameComponent::eScopeGame);
    steering.OnActivate(*Brain);
    ASSERT_EQ(steering.GetAvoidanceWorld(), nullptr);

    CAISteeringModifier::COutput out;
    steering.Update(out, 0.01f, *Owner, *Brain, {{1000, 0, 0}}, 300.0f);
    EXPECT_EQ(steering.Searches, 0);
    EXPECT_FLOAT_EQ(out.Steering, 0.0f);

    CDynamicAvoidanceWorld* world = AddAvoidanceWorld();
    ASSERT_NE(world, nullptr);
    steering.Update(out, 0.01f, *Owner, *Brain, {{1000, 0, 0}}, 300.0f);
    EXPECT_EQ(steering.GetAvoidanceWorld(), world);
    EXPECT_EQ(steering.Searches, 1);
    // The point ahead gives 0 and the obstacle adds -40 x 0.01. A step of 0.1 would ask for -4 and
    // show nothing but the limit of 0.5.
    EXPECT_NEAR(out.Steering, -0.4f, 1e-5f);
}

TEST_F(WheeledVehicleSteering, DebugTextIsStackedAboveTheCarOnlyWhenSwitchedOn)
{
    CFakeObstacleSteering steering;
    steering.MeetAt(*NewObject("Other"), C3DVector(100, 0, 0), 0.0f);
    AddAvoidanceWorld();
    steering.OnActivate(*Brain);
    CAISteeringModifier::COutput out;
    steering.Update(out, 0.01f, *Owner, *Brain, {{1000, 0, 0}}, 300.0f);
    EXPECT_FLOAT_EQ(steering.DebugTextHeight, 50.0f);
    GDrawDADebug = true;
    steering.Update(out, 0.01f, *Owner, *Brain, {{1000, 0, 0}}, 300.0f);
    // The flag is global and SteeringTest does not reset it, so it is cleared here before it can
    // affect later tests.
    GDrawDADebug = false;
    // Controller, "steering adjust", "av:" and speed lines.
    EXPECT_FLOAT_EQ(steering.DebugTextHeight, 250.0f);
}
