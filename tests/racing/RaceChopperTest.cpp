// The race chopper: its helicopter mover eases toward the asked speed a step at a time and tips its nose with speed,
// its go-to modifier flies each path step as an arc, and its behaviour hovers ahead of the race leader, retargets every
// four seconds and drops power-up crates.

#include "racing/RaceSupport.h"

#include "Components/AIGoalEvaluator_RaceChopperBehaviour.h"
#include "Components/AIGoal_RaceChopperBehaviour.h"
#include "Components/AIGotoModifier_Chopper.h"
#include "Components/ObjectComponent_HelicopterPhysics.h"
#include "framework/AI/goals/AIGoal_GotoPosition.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "support/ScriptedRandom.h"
#include "support/VectorNear.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The fixture puts a chopper with a helicopter mover and an AI brain into a race world. The tests
// then call the mover, the go-to modifier and the goal directly with time steps of their own, so
// each layer is checked apart from the others.
class RaceChopperTest : public OvalRaceTest
{
protected:
    void SetUp() override
    {
        OvalRaceTest::SetUp();
        CWorldObject* chopper = NewObject("chopper", false);
        // Away from every gate of the course, so a goal that falls back to the chopper's own
        // position cannot be mistaken for one that found a gate.
        chopper->SetPosition(C3DVector(-500, -500, 300));
        Helicopter = new CObjectComponent_HelicopterPhysics(Named("rotor"));
        // Acceleration and deceleration differ, so the tests can tell which of the two was
        // applied.
        CaptureStdoutOf([&] { Helicopter->ReadFromXML(*Parse("<c><Properties acceleration='100' deceleration='50'/></c>")); });
        chopper->AddObjectComponent(*Helicopter, true);
        Brain = new CObjectComponent_AIBrain(Named("brain"));
        chopper->AddObjectComponent(*Brain, true);
        CaptureStdoutOf([&] { TheWorld->AddObject(*chopper, true); });
        Chopper = chopper;
    }
    // Gates 0 -> 1 -> 2 -> 0 along X, 1000 apart, and gate 3 up the Y axis, naming no gate that exists.
    void Course(int first)
    {
        // With no racers in the race, the first checkpoint given here is the one the chopper heads
        // for.
        Settings(first, 2, true);
        Gates.push_back(Gate(0, 1, C3DVector(0, 0, 0)));
        Gates.push_back(Gate(1, 2, C3DVector(1000, 0, 0)));
        Gates.push_back(Gate(2, 0, C3DVector(2000, 0, 0)));
        Gates.push_back(Gate(3, 7, C3DVector(0, 3000, 50)));
    }
    std::unique_ptr<CAIGoal_RaceChopperBehaviour> Goal()
    {
        // The goal is held by the test and not handed to the brain, so its owner and its
        // activation are set by hand, in that order.
        std::unique_ptr<CAIGoal_RaceChopperBehaviour> goal(
            static_cast<CAIGoal_RaceChopperBehaviour*>(Evaluator.CreateGoal(*Brain)));
        goal->SetOwner(Brain);
        goal->OnActivate();
        return goal;
    }

    CWorldObjectBase* Chopper = nullptr;
    CObjectComponent_HelicopterPhysics* Helicopter = nullptr;
    CObjectComponent_AIBrain* Brain = nullptr;
    CAIGoalEvaluator_RaceChopperBehaviour Evaluator{Named("chopper")};
};
} // namespace

TEST_F(RaceChopperTest, TheHelicopterGainsTheAccelerationEachStepAndTipsItsNoseWithSpeed)
{
    const float dt = 0.1f;
    Helicopter->SetVelocity(C3DVector(300, 0, 0));
    // The acceleration of 100 is added once per step and is not scaled by the 0.1 second step. The
    // fourth step stays at 300 because that is the speed asked for.
    for (const float speed : {100.0f, 200.0f, 300.0f, 300.0f})
    {
        const C3DVector before = Chopper->GetPosition();
        Helicopter->Update(dt);
        ExpectNear(Chopper->GetPosition() - before, C3DVector(speed * dt, 0.0f, 0.0f), 1e-3f);
        ExpectNear(Helicopter->GetCurrentVelocity(), C3DVector(speed, 0.0f, 0.0f), 1e-2f);
        // The nose drops in proportion to speed, reaching 0.3926991, an eighth of pi, at 500. At a
        // speed of 100 that is about 0.0785.
        EXPECT_NEAR(Chopper->GetRotation().ToEuler().Pitch, 0.3926991f * speed / 500.0f, 1e-4f) << speed;
    }
    // Asked to stop, it slows by the deceleration along the way it was going.
    Helicopter->SetVelocity(C3DVector());
    const C3DVector before = Chopper->GetPosition();
    Helicopter->Update(dt);
    // One step takes the deceleration of 50 off 300, leaving 250, still along X although the
    // requested velocity is zero.
    ExpectNear(Chopper->GetPosition() - before, C3DVector(250.0f * dt, 0.0f, 0.0f), 1e-3f);
    // At 500 and above the nose stays at an eighth of a turn down.
    Helicopter->SetVelocity(C3DVector(0, 0, 2000));
    // Thirty steps of 100 are more than enough to pass 500. The motion asked for is straight up,
    // so the tilt follows from speed and not from direction.
    for (int i = 0; i < 30; ++i)
        Helicopter->Update(dt);
    EXPECT_NEAR(Chopper->GetRotation().ToEuler().Pitch, PI / 8.0f, 1e-4f);

    // No time, no step: nothing moves and the measured velocity stays finite.
    const C3DVector still = Chopper->GetPosition();
    Helicopter->Update(0.0f);
    Helicopter->Update(-1.0f);
    ExpectNear(Chopper->GetPosition(), still);
    // Z is checked because the last motion was along it. The velocity is measured over time, so a
    // zero step must not end in a division by zero.
    EXPECT_TRUE(std::isfinite(Helicopter->GetCurrentVelocity().Z));
}

TEST_F(RaceChopperTest, TheHelicopterKeepsOnlyTheYawOfItsHeadingAndTurnsBySteering)
{
    Helicopter->TurnTowardRotation(CQuaternion(CEulerRotation(1.0f, 0.5f, 0.25f)));
    EXPECT_TRUE(Helicopter->GetHasTargetRotation());
    // The pitch of 0.5 asked for is dropped like the roll, but pitch is left unchecked because the
    // mover sets its own from the speed.
    Helicopter->SetVelocity(C3DVector(0, 0, 10));
    Helicopter->Update(0.1f);
    const CEulerRotation facing = Chopper->GetRotation().ToEuler();
    EXPECT_NEAR(facing.Yaw, 1.0f, 1e-4f);
    EXPECT_NEAR(facing.Roll, 0.0f, 1e-4f);

    CWorldObject* other = NewObject("other");
    auto* steered = Attach(*other, new CObjectComponent_HelicopterPhysics(Named("steered")));
    steered->SetSteering(0.5f);
    steered->Update(0.2f);
    // 0.5 times 15 times 0.2 gives 1.5 radians, below half a turn, so the yaw can be compared
    // without wrapping.
    EXPECT_NEAR(other->GetRotation().ToEuler().Yaw, 0.5f * 15.0f * 0.2f, 1e-4f) << "steering times 15 a second";
}

TEST_F(RaceChopperTest, TheGotoModifierFliesAnArcHalfwayUpTowardTheNextPoint)
{
    CAIGotoModifier_Chopper modifier(Named("arc"));
    const C3DVector at = Chopper->GetPosition();
    // The target is half way to the next point, raised by 100 for a level distance of 400.
    // Straight above there is no level distance and so no extra height. The speed is the smaller
    // of the one asked for and the distance left: 400, 250, 300 and 0.
    const struct
    {
        const char* Name;
        C3DVector Next;
        float Speed;
        C3DVector Target;
        float OutSpeed;
    } cases[] = {
        {"400 ahead on level ground", at + C3DVector(400, 0, 0), 1000.0f, at + C3DVector(200, 0, 100), 400.0f},
        {"slower than the distance", at + C3DVector(0, -400, 0), 250.0f, at + C3DVector(0, -200, 100), 250.0f},
        {"straight above", at + C3DVector(0, 0, 300), 1000.0f, at + C3DVector(0, 0, 150), 300.0f},
        {"where it is", at, 1000.0f, at, 0.0f},
    };
    for (const auto& c : cases)
    {
        CAIGotoModifier::COutput out;
        modifier.Update(0.1f, *Brain, std::vector<C3DVector>(1, c.Next), c.Speed, out);
        SCOPED_TRACE(c.Name);
        ExpectNear(out.Target, c.Target, 1e-2f);
        EXPECT_FLOAT_EQ(out.Speed, c.OutSpeed);
    }
    CAIGotoModifier::COutput untouched;
    // Set to a value the modifier would not produce by itself, so that an untouched output can be
    // recognised.
    untouched.Speed = 7.0f;
    modifier.Update(0.1f, *Brain, std::vector<C3DVector>(), 100.0f, untouched);
    EXPECT_FLOAT_EQ(untouched.Speed, 7.0f) << "no path, no answer";
}

TEST_F(RaceChopperTest, TheChopperHoversAheadOfTheCheckpointTheLeaderHeadsFor)
{
    Course(1);
    EXPECT_FLOAT_EQ(Evaluator.Evaluate(*Brain), 1.0f);
    {
        CAIGoal_RaceChopperBehaviour idle(Named("idle"));
        idle.SetOwner(Brain);
        ExpectNear(idle.GetTargetPosition(), Chopper->GetPosition()); // without a race it stays
    }
    // The hover point is 600 past the gate toward its next one and 200 above it: 1000 + 600 = 1600
    // for gate 1 and 2000 - 600 = 1400 for gate 2. Gate 3 has no next gate to give a direction, so
    // only the height is added, 50 + 200 = 250.
    const struct
    {
        int First;
        C3DVector Target;
    } before[] = {
        {1, C3DVector(1600, 0, 200)},   // 600 past gate 1 toward gate 2
        {2, C3DVector(1400, 0, 200)},   // past gate 2, back toward gate 0
        {3, C3DVector(0, 3000, 250)},   // straight above a gate without a next one
        {9, C3DVector(-500, -500, 300)} // no such gate: where it is
    };
    for (const auto& c : before)
    {
        Race->GetRaceSettings()->FirstCheckpointID = c.First;
        SCOPED_TRACE(c.First);
        ExpectNear(Goal()->GetTargetPosition(), c.Target, 1e-2f);
    }

    // The loop above left the first checkpoint at 9, which does not exist, so it is put back
    // before the racers join.
    Race->GetRaceSettings()->FirstCheckpointID = 1;
    CObjectComponent_CheckpointRacer* ada = Car("Ada");
    CObjectComponent_CheckpointRacer* bo = Car("Bo");
    Begin();
    std::unique_ptr<CAIGoal_RaceChopperBehaviour> goal = Goal();
    ExpectNear(goal->GetTargetPosition(), C3DVector(1600, 0, 200), 1e-2f);
    // Bo passes gate 1, takes the lead and now heads for gate 2, so the same goal gives a new
    // target without being activated again.
    Drive(*bo, 1);
    ASSERT_EQ(Race->GetRacerInPosition(0), bo);
    ExpectNear(goal->GetTargetPosition(), C3DVector(1400, 0, 200), 1e-2f);
    // Places count from zero, so 1 follows the second racer, Ada, who still has gate 1 ahead of
    // her.
    goal->FollowedPlace = 1;
    ASSERT_EQ(Race->GetRacerInPosition(1), ada);
    ExpectNear(goal->GetTargetPosition(), C3DVector(1600, 0, 200), 1e-2f);
}

TEST_F(RaceChopperTest, TheFlightIsRetargetedEveryFourSecondsAndACrateDropsWhenTheDropTimerRunsOut)
{
    Course(1);
    // The goal loads its crate from this path, so the file has to exist before the drop is due.
    Folder.WriteFile("environments/common/templates/powerupcrate.obx", "<object class='CWorldObject'/>");
    // Must be in place before Goal(), since activation makes the first draw. The drop time is 25
    // seconds plus up to 10 more by the draw: 0 gives 25, and 32766 of 32767 gives just under 35.
    CScriptedRandom random({0, 32766});
    std::unique_ptr<CAIGoal_RaceChopperBehaviour> goal = Goal();
    EXPECT_FLOAT_EQ(goal->GetDropTimer(), 25.0f);
    EXPECT_EQ(goal->GetGotoGoal(), nullptr);

    CaptureStdoutOf([&] { goal->Update(0.1f); });
    CAIGoal_GotoPosition* flight = goal->GetGotoGoal();
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(goal->GetSubGoals().size(), 1u);
    ExpectNear(flight->GetTargetPosition(), C3DVector(1600, 0, 200), 1e-2f);
    EXPECT_FLOAT_EQ(goal->GetRetargetTimer(), 4.0f);

    // The leader changes; the target follows at the next retarget, within four seconds.
    Race->GetRaceSettings()->FirstCheckpointID = 2;
    // 39 steps of 0.1 use up 3.9 of the 4 seconds, so the old target must still stand.
    for (int i = 0; i < 39; ++i)
        CaptureStdoutOf([&] { goal->Update(0.1f); });
    ExpectNear(flight->GetTargetPosition(), C3DVector(1600, 0, 200), 1e-2f);
    // Slightly longer than the 0.1 second left, so that rounding in the sums cannot keep the timer
    // above zero.
    CaptureStdoutOf([&] { goal->Update(0.11f); });
    // The running flight goal is given a new target and is not replaced, so the pointer taken
    // earlier remains valid.
    ASSERT_EQ(goal->GetGotoGoal(), flight);
    ExpectNear(flight->GetTargetPosition(), C3DVector(1400, 0, 200), 1e-2f);
    EXPECT_EQ(goal->GetStatus(), EAIGoalStatus::Active);

    EXPECT_EQ(goal->GetDroppedCrate(), nullptr);
    // 4.11 seconds have passed, leaving 20.89 until the drop, so it falls within the 210 steps
    // allowed. The loop ends on the step that drops the crate, before the new timer has counted
    // down at all, which is what lets its value be checked below.
    for (int i = 0; i < 210 && !goal->GetDroppedCrate(); ++i)
        CaptureStdoutOf([&] { goal->Update(0.1f); });
    CWorldObjectBase* crate = goal->GetDroppedCrate();
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->GetWorld(), TheWorld);
    ExpectNear(crate->GetPosition(), Chopper->GetPosition());
    EXPECT_NEAR(goal->GetDropTimer(), 25.0f + 10.0f * 32766.0f / 32767.0f, 1e-3f) << "a new draw";
}
