// Vehicle avoidance: which movers a car is catching up with, the detour past the first of them, following it when
// the preferred side is walled off, and how long a detour stays in force.

#include "AvoidanceWorldSupport.h"

#include "framework/AI/goals/AIGotoModifier_VehicleAvoidance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
class VehicleAvoidanceTest : public AvoidanceWorldTest
{
protected:
    CAIGotoModifier_VehicleAvoidance Modifier{Named("avoid")};
    // Planar diagonal 150: radius 75.
    const C3DVector CarHalfExtents{45.0f, 60.0f, 10.0f};
};
} // namespace

TEST_F(VehicleAvoidanceTest, ConvergesOnlyOnAnObjectAheadThatItIsCatchingUpWithWithinThreeSeconds)
{
    struct Case
    {
        const char* Label;
        C3DVector CarVelocity;
        C3DVector OtherAt;
        // Null: the other has no physics component (standing, radius 75).
        const C3DVector* OtherVelocity;
        bool Converging;
        float Time;
    };
    const C3DVector twenty(20, 0, 0), thirty(30, 0, 0), oncoming(-5, 0, 0);
    const Case cases[] = {
        // (100 - 75 - 75) / 20: already overlapping counts too.
        {"stopped 100 ahead", {20, 0, 0}, {100, 0, 0}, nullptr, true, -2.5f},
        {"as fast", {20, 0, 0}, {100, 0, 0}, &twenty, false, 0.0f},
        {"slower car", {20, 0, 0}, {100, 0, 0}, &thirty, false, 0.0f},
        {"behind", {20, 0, 0}, {-100, 0, 0}, nullptr, false, 0.0f},
        {"abeam", {20, 0, 0}, {0, 100, 0}, nullptr, false, 0.0f},
        // (1000 - 150) / 100 = 8.5 s.
        {"too far", {100, 0, 0}, {1000, 0, 0}, nullptr, false, 0.0f},
        // Speeds, not velocities, are compared: (450 - 150) / 95.
        {"oncoming", {100, 0, 0}, {450, 0, 0}, &oncoming, false, 0.0f},
        {"oncoming close", {100, 0, 0}, {400, 0, 0}, &oncoming, true, 250.0f / 95.0f},
        // No direction to it: skipped rather than dividing by a zero distance.
        {"on the car", {20, 0, 0}, {0, 0, 0}, nullptr, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        CWorldObject* car = Mover(C3DVector(), &c.CarVelocity, false, &CarHalfExtents);
        CWorldObject* other = Mover(c.OtherAt, c.OtherVelocity);
        float time = 0.0f;
        EXPECT_EQ(CAIGotoModifier_VehicleAvoidance::AreEntitiesConverging(*car, *other, time), c.Converging)
            << c.Label;
        if (c.Converging)
        {
            EXPECT_NEAR(time, c.Time, 1e-4f) << c.Label;
        }
        EXPECT_FALSE(std::isnan(time)) << c.Label;
    }
}

TEST_F(VehicleAvoidanceTest, ObstacleSearchLooksOneSecondOfTravelAroundAndAppendsTheTimes)
{
    CDynamicAvoidanceWorld& avoidance = ActivateWorld();
    const C3DVector fast(100, 0, 0);
    CWorldObject* car = Mover(C3DVector(), &fast);
    CWorldObject* near = Mover(C3DVector(90, 0, 0), nullptr);
    Mover(C3DVector(-90, 0, 0), nullptr);
    Mover(C3DVector(150, 0, 0), nullptr);
    std::vector<CWorldObjectBase*> obstacles{car};
    std::vector<float> times{7.0f};
    CAIGotoModifier_VehicleAvoidance::GetConvergingObstacles(avoidance, *car, obstacles, times);
    EXPECT_EQ(obstacles, std::vector<CWorldObjectBase*>{near});
    ASSERT_EQ(times.size(), 2u);
    EXPECT_NEAR(times[1], (90.0f - 150.0f) / 100.0f, 1e-4f);
}

TEST_F(VehicleAvoidanceTest, DetoursOnTheSideFittingTheHeadingAndAimsFiveSecondsAlongItForOneSecond)
{
    CDynamicAvoidanceWorld& avoidance = ActivateWorld();
    const C3DVector fast(100, 0, 0);
    CWorldObject* car = Mover(C3DVector(), &fast, true);
    CWorldObject* obstacle = Mover(C3DVector(60, 10, 0), nullptr);
    Modifier.OnActivate(Brain(*car));
    const std::vector<C3DVector> path{C3DVector(1000, 0, 0)};

    CAIGotoModifier::COutput out;
    Modifier.Update(0.1f, Brain(*car), path, 150.0f, out);
    // Clearance 75 + 75 + 20 to the car's right of the obstacle, the side nearer its heading.
    const C3DVector toDetour = C3DVector(60, -160, 0).GetUnitOrZero();
    ExpectNear(Modifier.GetDetourDirection(), toDetour, "direction");
    ExpectNear(out.Target, toDetour * 500.0f, "first frame");
    EXPECT_EQ(out.Speed, 150.0f);
    // Drawn whatever the debug switch says: both sides clear.
    EXPECT_EQ(DrawnColours(), (std::vector<CColor>{Green, Green}));

    avoidance.RemoveObject(*obstacle);
    car->SetPosition(C3DVector(10, -20, 0));
    Modifier.Update(0.5f, Brain(*car), path, 150.0f, out);
    ExpectNear(out.Target, C3DVector(10, -20, 0) + toDetour * 500.0f, "half a second on");
    Modifier.Update(0.6f, Brain(*car), path, 150.0f, out);
    ExpectNear(out.Target, path[0], "timer run out");
    EXPECT_EQ(out.Speed, 150.0f);
}

TEST_F(VehicleAvoidanceTest, ABlockedPreferredSideGivesNoDetourAndTheCarFollowsAtTheObstaclesSpeed)
{
    CPathDataBuilder walls(100.0f);
    // Facing the car, between it and the right-hand point only.
    walls.Wall(-500, -120, 500, -120, 0, 1);
    Pathing->SetPathData(walls.Done());
    ActivateWorld();
    const C3DVector fast(100, 0, 0), slow(30, 0, 0);
    CWorldObject* car = Mover(C3DVector(), &fast, true);
    Mover(C3DVector(60, 10, 0), &slow);
    Modifier.OnActivate(Brain(*car));
    const std::vector<C3DVector> path{C3DVector(1000, 0, 0)};

    CAIGotoModifier::COutput out;
    Modifier.Update(0.1f, Brain(*car), path, 150.0f, out);
    ExpectNear(out.Target, path[0]);
    EXPECT_NEAR(out.Speed, 30.0f, 1e-4f);
    EXPECT_LE(Modifier.GetAvoidanceTimer(), 0.0f);
    EXPECT_EQ(DrawnColours(), (std::vector<CColor>{Red, Green, Blue}));
    // The obstacle's speed along the way only lowers the goal's.
    Modifier.Update(0.1f, Brain(*car), path, 20.0f, out);
    EXPECT_NEAR(out.Speed, 20.0f, 1e-4f);
}

TEST_F(VehicleAvoidanceTest, PassesThePointAndSpeedThroughUntilThereIsAnAvoidanceWorldAndFindsItLater)
{
    const C3DVector fast(100, 0, 0);
    CWorldObject* car = Mover(C3DVector(), &fast, true);
    // Activated before the pathing system made the world's avoidance world.
    Modifier.OnActivate(Brain(*car));
    const std::vector<C3DVector> path{C3DVector(1000, 0, 0)};
    CAIGotoModifier::COutput out;
    Modifier.Update(0.1f, Brain(*car), path, 150.0f, out);
    ExpectNear(out.Target, path[0]);
    EXPECT_EQ(out.Speed, 150.0f);

    CDynamicAvoidanceWorld& avoidance = ActivateWorld();
    avoidance.AddObject(*car);
    Mover(C3DVector(60, 10, 0), nullptr);
    Modifier.Update(0.1f, Brain(*car), path, 150.0f, out);
    EXPECT_GT(Modifier.GetAvoidanceTimer(), 0.0f);
    // No path: the car holds its place.
    Modifier.Update(0.1f, Brain(*car), {}, 150.0f, out);
    ExpectNear(out.Target, car->GetPosition());
}
