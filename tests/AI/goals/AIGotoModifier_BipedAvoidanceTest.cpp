// Biped avoidance: which walkers are on a collision course, who gives way through "SlowdownRequest", the detour
// around the first obstacle and how long it stays in force.

#include "AvoidanceWorldSupport.h"

#include "framework/AI/goals/AIGotoModifier_BipedAvoidance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
class BipedAvoidanceTest : public AvoidanceWorldTest
{
protected:
    CAIGotoModifier_BipedAvoidance Modifier{Named("avoid")};
    const std::vector<C3DVector> Path{C3DVector(1000, 0, 0)};
};
} // namespace

TEST_F(BipedAvoidanceTest, ConvergesWhenBothCarriedOnForHalfTheGapComeWithinTwentyOfTouching)
{
    struct Case
    {
        const char* Label;
        C3DVector Velocity;
        C3DVector OtherAt;
        C3DVector OtherVelocity;
        bool Converging;
    } const cases[] = {
        {"head on", {100, 0, 0}, {200, 0, 0}, {-100, 0, 0}, true},
        // Looks ahead as if walking 50: 3 s, meeting 150 apart, within 75 + 75 + 20.
        {"slow walker", {10, 0, 0}, {300, 0, 0}, {-40, 0, 0}, true},
        {"side by side", {0, 100, 0}, {0, 300, 0}, {0, 100, 0}, false},
        {"crossing behind", {100, 0, 0}, {0, 400, 0}, {0, 100, 0}, false},
    };
    for (const Case& c : cases)
    {
        CWorldObject* walker = Mover(C3DVector(), &c.Velocity);
        CWorldObject* other = Mover(c.OtherAt, &c.OtherVelocity);
        EXPECT_EQ(CAIGotoModifier_BipedAvoidance::AreEntitiesConverging(*walker, *other), c.Converging) << c.Label;
    }
}

TEST_F(BipedAvoidanceTest, ObstacleSearchKeepsConvergingWalkersAheadOfTheHeadingOnly)
{
    CDynamicAvoidanceWorld& avoidance = ActivateWorld();
    const C3DVector east(100, 0, 0), still(0, 0, 0);
    CWorldObject* walker = Mover(C3DVector(), &east);
    CWorldObject* ahead = Mover(C3DVector(80, 10, 0), &still);
    Mover(C3DVector(-80, 0, 0), &still);
    Mover(C3DVector(0, 0, 0), &still);
    std::vector<CWorldObjectBase*> obstacles{walker};
    CAIGotoModifier_BipedAvoidance::GetConvergingObstacles(avoidance, *walker, obstacles);
    EXPECT_EQ(obstacles, std::vector<CWorldObjectBase*>{ahead});

    // Without a physics component the heading is the facing: here west, so the one ahead is behind.
    CWorldObject* unpowered = Mover(C3DVector(0, 0, 0), nullptr);
    unpowered->SetRotation(CQuaternion(C3DVector(0, 0, 1), 3.14159265f));
    CAIGotoModifier_BipedAvoidance::GetConvergingObstacles(avoidance, *unpowered, obstacles);
    EXPECT_EQ(obstacles, std::vector<CWorldObjectBase*>{});
}

TEST_F(BipedAvoidanceTest, AListOfMoversGivesTheWorldsAnswerAndTheModifierDetoursByIt)
{
    CDynamicAvoidanceWorld& avoidance = ActivateWorld();
    const C3DVector east(100, 0, 0), still(0, 0, 0);
    CWorldObject* walker = Mover(C3DVector(), &east, true);
    CWorldObject* ahead = Mover(C3DVector(60, 10, 0), &still);
    CWorldObject* behind = Mover(C3DVector(-80, 0, 0), &still);
    // Ahead and converging, but beyond a second's walk.
    CWorldObject* far = Mover(C3DVector(250, 0, 0), &still);
    const std::vector<CWorldObjectBase*> movers{far, behind, walker, nullptr, ahead};
    std::vector<CWorldObjectBase*> fromWorld, fromList;
    CAIGotoModifier_BipedAvoidance::GetConvergingObstacles(avoidance, *walker, fromWorld);
    CAIGotoModifier_BipedAvoidance::GetConvergingObstacles(movers, *walker, fromList);
    EXPECT_EQ(fromWorld, std::vector<CWorldObjectBase*>{ahead});
    EXPECT_EQ(fromList, fromWorld);

    // Out of the world, the obstacle is still avoided while the list holds it; the world again once the list goes.
    avoidance.RemoveObject(*ahead);
    Modifier.OnActivate(Brain(*walker));
    Modifier.SetMoverList(&movers);
    CAIGotoModifier::COutput out;
    Modifier.Update(0.1f, Brain(*walker), Path, 150.0f, out);
    ExpectNear(out.Target, C3DVector(60, -160, 0), "right of the listed obstacle");
    Modifier.SetMoverList(nullptr);
    Modifier.Update(1.1f, Brain(*walker), Path, 150.0f, out);
    ExpectNear(out.Target, Path[0], "no obstacle in the world");
}

TEST_F(BipedAvoidanceTest, TheFasterWalkerSlowsTheSlowerAndRecoversItsOwnWhileTheSlowerGivesWay)
{
    ActivateWorld();
    // Head on, each within the other's second of travel.
    const C3DVector fastEast(100, 0, 0), slowWest(-40, 0, 0);
    CWorldObject* fast = Mover(C3DVector(), &fastEast, true);
    CWorldObject* slow = Mover(C3DVector(35, 0, 0), &slowWest, true);
    CAIGotoModifier_BipedAvoidance slowModifier(Named("slow"));
    Modifier.OnActivate(Brain(*fast));
    slowModifier.OnActivate(Brain(*slow));
    SetSlowdown(Brain(*fast), 0.5f);

    C3DVector detour;
    EXPECT_TRUE(Modifier.ApplyDynamicAvoidance(detour, Brain(*fast), Path));
    EXPECT_NEAR(Slowdown(Brain(*slow)), 0.9f, 1e-6f);
    EXPECT_NEAR(Slowdown(Brain(*fast)), 0.55f, 1e-6f);
    EXPECT_FALSE(slowModifier.ApplyDynamicAvoidance(detour, Brain(*slow), Path));
    EXPECT_NEAR(Slowdown(Brain(*slow)), 0.81f, 1e-6f);
    EXPECT_NEAR(Slowdown(Brain(*fast)), 0.55f, 1e-6f);

    // Recovery stops at full speed and never starts below a tenth.
    const struct
    {
        float Before, After;
    } recoveries[] = {{1.0f, 1.0f}, {0.95f, 1.0f}, {0.01f, 0.1f}};
    for (const auto& r : recoveries)
    {
        SetSlowdown(Brain(*fast), r.Before);
        Modifier.ApplyDynamicAvoidance(detour, Brain(*fast), Path);
        EXPECT_NEAR(Slowdown(Brain(*fast)), r.After, 1e-6f) << r.Before;
    }

    // Without a request of its own it never detours, yet slows every converging walker that has one, even when
    // it is the slower.
    Brain(*slow).SetProperty(Named("SlowdownRequest"), nullptr);
    SetSlowdown(Brain(*fast), 1.0f);
    EXPECT_FALSE(slowModifier.ApplyDynamicAvoidance(detour, Brain(*slow), Path));
    EXPECT_NEAR(Slowdown(Brain(*fast)), 0.9f, 1e-6f);
    EXPECT_EQ(Slowdown(Brain(*slow)), -1.0f);

    // A request replaced by one of another kind is looked up afresh, never read through an old pointer.
    const CProperty_Bool notAFactor(true);
    Brain(*fast).SetProperty(Named("SlowdownRequest"), &notAFactor);
    EXPECT_FALSE(Modifier.ApplyDynamicAvoidance(detour, Brain(*fast), Path));
    EXPECT_EQ(Slowdown(Brain(*fast)), -1.0f);
}

TEST_F(BipedAvoidanceTest, DetoursToTheSideFittingTheHeadingEvenWhenWalledOffAndHoldsItForOneSecond)
{
    CPathDataBuilder walls(100.0f);
    // Facing the walker, between it and the right-hand point only.
    walls.Wall(-500, -120, 500, -120, 0, 1);
    Pathing->SetPathData(walls.Done());
    CDynamicAvoidanceWorld& avoidance = ActivateWorld();
    const C3DVector east(100, 0, 0), still(0, 0, 0);
    CWorldObject* walker = Mover(C3DVector(), &east, true);
    CWorldObject* obstacle = Mover(C3DVector(60, 10, 0), &still);
    Modifier.OnActivate(Brain(*walker));

    CAIGotoModifier::COutput out;
    Modifier.Update(0.1f, Brain(*walker), Path, 150.0f, out);
    ExpectNear(out.Target, C3DVector(60, -160, 0), "right of the obstacle");
    EXPECT_EQ(out.Speed, 150.0f);
    // Lines only with the avoidance debug switch on.
    EXPECT_EQ(DrawnColours(), std::vector<CColor>{});
    GDrawDADebug = true;
    Modifier.Update(0.1f, Brain(*walker), Path, 150.0f, out);
    EXPECT_EQ(DrawnColours(), (std::vector<CColor>{Red, Green}));

    avoidance.RemoveObject(*obstacle);
    Modifier.Update(0.5f, Brain(*walker), Path, 150.0f, out);
    ExpectNear(out.Target, C3DVector(60, -160, 0), "held");
    Modifier.Update(0.6f, Brain(*walker), Path, 150.0f, out);
    ExpectNear(out.Target, Path[0], "released");
    EXPECT_EQ(out.Speed, 150.0f);
}

TEST_F(BipedAvoidanceTest, PassesThePointAndSpeedThroughWithoutAnAvoidanceWorld)
{
    const C3DVector east(100, 0, 0), still(0, 0, 0);
    CWorldObject* walker = Mover(C3DVector(), &east, true);
    Mover(C3DVector(60, 10, 0), &still);
    Modifier.OnActivate(Brain(*walker));
    CAIGotoModifier::COutput out;
    Modifier.Update(0.1f, Brain(*walker), Path, 150.0f, out);
    ExpectNear(out.Target, Path[0]);
    EXPECT_EQ(out.Speed, 150.0f);
    EXPECT_NEAR(Slowdown(Brain(*walker)), 1.0f, 1e-6f);
    Modifier.Update(0.1f, Brain(*walker), {}, 150.0f, out);
    ExpectNear(out.Target, walker->GetPosition());
}
