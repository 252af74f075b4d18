/*
 * Drives the walker avoidance modifier through a subclass that overrides its two searches, so the
 * tests decide which walkers converge and whether a way round exists, and check what the modifier
 * makes of those answers. Update turns the found walkers into a sideways force, while
 * ApplyDynamicAvoidance replaces a target point with the detour. Both need an avoidance world:
 * where a test wants one, it adds it first and then calls OnBeginPlay, after which
 * GetAvoidanceWorld returns it.
 */
#include "framework/AI/goals/AISteeringModifier_BipedAvoidance.h"

#include "AI/goals/SteeringSupport.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using BipedAvoidanceSteering = SteeringTest;

// Reports the given walkers as converging and offers a fixed way around, as the biped avoidance searches would.
class CFakeObstacleSteering : public CAISteeringModifier_BipedAvoidance
{
public:
    CFakeObstacleSteering() : CAISteeringModifier_BipedAvoidance(SteeringTest::Name("steer")) {}
    std::vector<CWorldObjectBase*> Found;
    bool HasDetour = false;
    C3DVector Detour;

protected:
    void GetConvergingObstacles(const CDynamicAvoidanceWorld&, const CWorldObjectBase&,
                                std::vector<CWorldObjectBase*>& obstacles) override
    {
        obstacles = Found;
    }
    bool ComputeDetour(const CDynamicAvoidanceWorld*, C3DVector& detour, const CWorldObjectBase&,
                       const CWorldObjectBase&, const std::vector<C3DVector>&) override
    {
        // The detour is written even when the answer is false, so a caller that passed its own
        // target straight in would have it overwritten; the "untouched" check below relies on
        // this.
        detour = Detour;
        return HasDetour;
    }
};

} // namespace

TEST_F(BipedAvoidanceSteering, KeepsTheGoalsSpeedAndPushesNothingWithoutAnAvoidanceWorld)
{
    CWorldObject* other = NewObject("Other");
    other->SetPosition(C3DVector(50, 0, 0));
    CFakeObstacleSteering steering;
    steering.Found = {other};
    steering.OnBeginPlay(*Brain);
    CAISteeringModifier::COutput out;
    // The flags and the force start at values that Update has to overwrite, so the checks below
    // cannot pass on what was there before.
    out.UseSteering = out.UseThrottle = true;
    out.Force = C3DVector(1, 2, 3);
    steering.Update(out, 0.1f, *Owner, *Brain, {{100, 0, 0}}, 120.0f);
    EXPECT_FLOAT_EQ(out.Speed, 120.0f);
    EXPECT_TRUE(out.ApplyForce);
    EXPECT_FALSE(out.UseSteering);
    EXPECT_FALSE(out.UseThrottle);
    ExpectNear(out.Force, C3DVector(), 1e-3f, "no world");
}

TEST_F(BipedAvoidanceSteering, PushesAwayFromEachWalkersSideHarderTheCloserItIs)
{
    CWorldObject* other = NewObject("Other");
    AddAvoidanceWorld();
    struct Case
    {
        const char* Label;
        C3DVector At;
        // The push is 5000 divided by the distance, at right angles to the heading: (50, -50) is
        // sqrt(5000) = 70.7 away and gives 70.7, and 100 dead ahead gives 50. Dead ahead is
        // treated like the left side, so it pushes right.
        C3DVector Force;
    } const cases[] = {
        // Heading +x, the right is -y: a walker on the right pushes left (+y), one on the left pushes right.
        {"ahead on the right", {50, -50, 0}, {0, 5000.0f / std::sqrt(5000.0f), 0}},
        {"ahead on the left", {50, 50, 0}, {0, -5000.0f / std::sqrt(5000.0f), 0}},
        {"dead ahead", {100, 0, 0}, {0, -50, 0}},
        {"on the walker itself", {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        other->SetPosition(c.At);
        CFakeObstacleSteering steering;
        steering.Found = {other};
        steering.OnBeginPlay(*Brain);
        ASSERT_NE(steering.GetAvoidanceWorld(), nullptr);
        CAISteeringModifier::COutput out;
        steering.Update(out, 0.1f, *Owner, *Brain, {{200, 0, 0}}, 120.0f);
        ExpectNear(out.Force, c.Force, 1e-3f, c.Label);
        // A walker at distance 0 has no direction, and dividing by that distance would give NaN or
        // infinity.
        EXPECT_TRUE(std::isfinite(out.Force.X) && std::isfinite(out.Force.Y)) << c.Label;
    }
}

TEST_F(BipedAvoidanceSteering, TheDetourGoesBesideTheFirstConvergingWalker)
{
    CWorldObject* other = NewObject("Other");
    CFakeObstacleSteering steering;
    steering.Detour = C3DVector(7, 8, 9);
    steering.HasDetour = true;
    steering.Found = {other};
    C3DVector target(1, 1, 1);
    EXPECT_FALSE(steering.ApplyDynamicAvoidance(target, *Brain, {{200, 0, 0}})) << "no avoidance world";

    AddAvoidanceWorld();
    steering.OnBeginPlay(*Brain);
    // HasDetour stays true here, so the empty list alone has to cause the refusal.
    steering.Found.clear();
    EXPECT_FALSE(steering.ApplyDynamicAvoidance(target, *Brain, {{200, 0, 0}})) << "no walker";
    steering.Found = {other};
    steering.HasDetour = false;
    EXPECT_FALSE(steering.ApplyDynamicAvoidance(target, *Brain, {{200, 0, 0}})) << "no way around";
    ExpectNear(target, C3DVector(1, 1, 1), 1e-3f, "untouched");
    steering.HasDetour = true;
    EXPECT_TRUE(steering.ApplyDynamicAvoidance(target, *Brain, {{200, 0, 0}}));
    ExpectNear(target, C3DVector(7, 8, 9), 1e-3f, "detour");
}
