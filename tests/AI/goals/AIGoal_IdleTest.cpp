// Idle goal: fidgets through a perform-action sub-goal after 5 s and then after seeded random intervals counted from
// each fidget's end, never while the manager is busy; stops the owner; turns toward the scripted target or its drift.

#include "framework/AI/goals/AIGoal_Idle.h"

#include "IdleGoalSupport.h"
#include "framework/AI/WorldObjectAction_PlayAnimation.h"
#include "framework/AI/goals/AIGoal_PerformAction.h"
#include "framework/core/Property.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"

#include <cstdlib>

namespace
{
using IdleTest = IdleGoalTest;

// Gives null unless the goal has exactly one sub-goal, that sub-goal performs an action, and the
// action plays an animation; a non-null result thus proves the whole chain.
const CWorldObjectAction_PlayAnimation* Fidget(const CAIGoalBase& goal)
{
    if (goal.GetSubGoals().size() != 1)
        return nullptr;
    const auto* perform = dynamic_cast<const CAIGoal_PerformAction*>(goal.GetSubGoals().front());
    return perform ? dynamic_cast<const CWorldObjectAction_PlayAnimation*>(perform->GetAction()) : nullptr;
}

// The goal's next interval for a generator seeded with the seed.
float IntervalAfterSeed(unsigned int seed)
{
    std::srand(seed);
    // The remainder runs from 0 to 32766, so the interval is at least 5 s and just under 15 s; a
    // remainder of 16383 gives about 10 s.
    return 5.0f + 10.0f * static_cast<float>(std::rand() % 32767) / 32767.0f;
}
} // namespace

TEST_F(IdleTest, TheFirstFidgetComesAfterMoreThanFiveSecondsAndTheNextAfterARandomIntervalFromItsEnd)
{
    const float expected = IntervalAfterSeed(11);
    // The helper has used up the first number of the sequence, so the generator is seeded again
    // for the goal to draw the same one.
    std::srand(11);
    auto& goal = Own(new CAIGoal_Idle(false, true));
    goal.OnActivate();
    // Five whole seconds add up to exactly 5 and start nothing, so the limit itself is still too
    // early; the sixth second passes it.
    for (int second = 0; second < 5; ++second)
        goal.Update(1.0f);
    EXPECT_TRUE(goal.GetSubGoals().empty());
    EXPECT_EQ(goal.Update(1.0f), EAIGoalStatus::Active);
    const CWorldObjectAction_PlayAnimation* fidget = Fidget(goal);
    ASSERT_NE(fidget, nullptr);
    EXPECT_EQ(std::string(fidget->GetAnimation().c_str()), "ambientidle");
    EXPECT_FLOAT_EQ(fidget->GetBlendTime(), 0.5f);
    EXPECT_FLOAT_EQ(fidget->GetBlendOutTime(), -1.0f);
    EXPECT_FALSE(fidget->IsLooping());
    EXPECT_TRUE(fidget->GetCancelWhenUnplayable());
    EXPECT_TRUE(fidget->GetStopMotion());
    // The next interval is already drawn when the fidget starts, not when it ends.
    EXPECT_FLOAT_EQ(goal.GetFidgetInterval(), expected);
    EXPECT_EQ(goal.GetElapsedTime(), 0.0f);

    // No animation player: the fidget ends at once, and its goal a frame later. No time counts until it is gone.
    const float dt = 0.25f;
    int frames = 0;
    for (; frames < 3 && !goal.GetSubGoals().empty(); ++frames)
    {
        Manager->Update(dt);
        goal.Update(dt);
        if (!goal.GetSubGoals().empty())
        {
            EXPECT_EQ(goal.GetElapsedTime(), 0.0f);
        }
    }
    ASSERT_TRUE(goal.GetSubGoals().empty());
    float before = 0.0f;
    // A hundred frames of 0.25 s make 25 s, more than the longest interval, so a fidget is due
    // before the loop runs out.
    for (frames = 0; frames < 100 && goal.GetSubGoals().empty(); ++frames)
    {
        before = goal.GetElapsedTime();
        goal.Update(dt);
    }
    ASSERT_EQ(goal.GetSubGoals().size(), 1u);
    // The time before the last step must not exceed the interval, and the step must carry it past:
    // with an interval of 9.9 s the fidget comes on the step from 9.75 to 10.
    EXPECT_LE(before, expected);
    EXPECT_GT(before + dt, expected);
}

TEST_F(IdleTest, NoFidgetStartsWhileTheManagerIsBusyOrMissingAndTheFirstFreeFrameStartsOne)
{
    CActionProbe* busy = Probe("takehit");
    Manager->QueueAction(*busy, false);
    auto& goal = Own(new CAIGoal_Idle(false, true));
    goal.OnActivate();
    for (int second = 0; second < 8; ++second)
        goal.Update(1.0f);
    EXPECT_TRUE(goal.GetSubGoals().empty());
    // The manager has to update first to let go of the finished action. The goal then starts its
    // fidget after just 0.1 s more, so the time spent waiting was kept.
    busy->Done = true;
    Manager->Update(0.1f);
    goal.Update(0.1f);
    EXPECT_NE(Fidget(goal), nullptr);

    Owner->RemoveObjectComponent(*Manager, true);
    Brain->OnActivate();
    auto& alone = Own(new CAIGoal_Idle(false, true));
    alone.OnActivate();
    // Twenty seconds outlast even the longest random interval, so the missing fidget is not a
    // matter of waiting.
    for (int second = 0; second < 20; ++second)
        EXPECT_EQ(alone.Update(1.0f), EAIGoalStatus::Active);
    EXPECT_TRUE(alone.GetSubGoals().empty());
}

TEST_F(IdleTest, ActivationStopsTheOwnerOnlyWithTheZeroVelocityFlag)
{
    for (bool zero : {true, false})
    {
        // Set anew in each pass, since the first one stops the owner.
        Physics->SetVelocity(C3DVector(4, 5, 6));
        Own(new CAIGoal_Idle(false, zero)).OnActivate();
        EXPECT_EQ(Physics->GetDesiredVelocity().X, zero ? 0.0f : 4.0f);
    }
}

// The limit applies to the squared planar speed: 3.2 gives 10.24 and turns, 3.1 gives 9.61 and
// does not, and (1, 1, 30) counts as 2 because height is left out. In the target case the drift
// along X is fast enough too, yet the target along Y wins.
TEST_F(IdleTest, TurnsTowardTheScriptedTargetElseAlongADriftAboveRootTenOnlyWithTheFaceTargetFlag)
{
    CWorldObject* target = NewObject("target");
    target->SetPosition(C3DVector(0, 50, 0));
    struct
    {
        const char* name;
        bool face;
        bool withTarget;
        C3DVector drift;
        bool turns;
        C3DVector toward;
    } const cases[] = {
        {"drift 3.2", true, false, C3DVector(3.2f, 0, 0), true, C3DVector(1, 0, 0)},
        {"drift 3.1", true, false, C3DVector(0, 3.1f, 0), false, C3DVector()},
        {"planar only", true, false, C3DVector(1, 1, 30), false, C3DVector()},
        {"target", true, true, C3DVector(3.2f, 0, 0), true, C3DVector(0, 1, 0)},
        {"no flag, target", false, true, C3DVector(3.2f, 0, 0), false, C3DVector()},
        {"no flag, drift", false, false, C3DVector(3.2f, 0, 0), false, C3DVector()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without a target the property still exists but refers to nothing, and that has to lead
        // to the drift as well.
        CProperty_ObjectReference reference(c.withTarget ? target : nullptr);
        Brain->SetProperty(IdleGoalName("ScriptedMoveTarget"), &reference);
        auto& goal = Own(new CAIGoal_Idle(c.face, false));
        goal.OnActivate();
        // This heading lies along neither direction the cases turn to, so a goal that does not
        // turn is recognised by the heading staying as it is.
        Physics->TurnTowardRotation(CQuaternion(CEulerRotation(2.0f, 0, 0)));
        Physics->SetVelocity(c.drift);
        goal.Update(0.1f);
        const C3DVector forward = Physics->GetTargetRotation().RotateVector(C3DVector(1, 0, 0));
        const C3DVector expected = c.turns ? c.toward : CEulerRotation(2.0f, 0, 0).ForwardVector();
        EXPECT_NEAR(forward.X, expected.X, 1e-4f);
        EXPECT_NEAR(forward.Y, expected.Y, 1e-4f);
    }
}

TEST_F(IdleTest, AScriptedTargetPropertyReplacedByAnotherKindFallsBackToTheDrift)
{
    CWorldObject* target = NewObject("target");
    target->SetPosition(C3DVector(0, 50, 0));
    CProperty_ObjectReference reference(target);
    Brain->SetProperty(IdleGoalName("ScriptedMoveTarget"), &reference);
    auto& goal = Own(new CAIGoal_Idle(true, false));
    goal.OnActivate();
    const CProperty_Bool replaced(true);
    Brain->SetProperty(IdleGoalName("ScriptedMoveTarget"), &replaced);
    // The target lies toward +Y and the drift points to -Y, so the sign shows which one was
    // followed. The squared speed of 25 is above the limit of 10.
    Physics->SetVelocity(C3DVector(0, -5, 0));
    goal.Update(0.1f);
    const C3DVector forward = Physics->GetTargetRotation().RotateVector(C3DVector(1, 0, 0));
    EXPECT_NEAR(forward.Y, -1.0f, 1e-4f);
}
