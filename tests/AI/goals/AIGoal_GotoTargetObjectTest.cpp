// Go-to-object goal: completion within the proximity (3D, fallback 200), retargeting through the followed property,
// the compute destination modifier, the head-look target, and the borrowed planner handed back on exit.

#include "framework/AI/goals/AIGoal_GotoTargetObject.h"

#include "TargetGoalSupport.h"
#include "framework/components/ObjectComponent_HeadLook.h"
#include "framework/core/ClassManager.h"
#include "framework/core/Property.h"
#include "support/AllocationCounter.h"

namespace
{
// Drives to a fixed offset from the target.
class COffsetDestination : public CAIComputeDestinationModifier
{
public:
    explicit COffsetDestination(const C3DVector& offset)
        : CAIComputeDestinationModifier(TargetGoalName("dest")), Offset(offset)
    {
    }
    // The point is worked out from the target's position at the moment of the call, so a target
    // that moves takes the destination with it. The first vector plays no part.
    bool ComputeDestination(const C3DVector&, const CWorldObjectBase& target, C3DVector& destination) override
    {
        destination = target.GetPosition() + Offset;
        return true;
    }
    C3DVector Offset;
};

class GotoTargetObjectTest : public TargetGoalTest
{
protected:
    // Call this before the goal is activated: with the wall in place the straight way from the
    // origin to (400, 0, 0) is shut, so the goal has to plan a detour.
    void WalledData()
    {
        CPathDataBuilder build(400.0f);
        Pathing->SetPathData(build.WalledDetour());
    }
};
} // namespace

TEST_F(GotoTargetObjectTest, FactoryMakesAGoalOnTheGotoGoalWithoutTargetThatCompletesOnItsFirstUpdate)
{
    const unsigned int counter = Class_CObjectBase.GetInstanceCounter();
    CObjectBase* made = CClass::GetClassManager()->CreateClassFromName(CString("CAIGoal_GotoTargetObject"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Class_CAIGoal_GotoTargetObject.GetParent(), &Class_CAIGoal_GotoPosition);
    EXPECT_EQ(Class_CObjectBase.GetInstanceCounter(), counter + 1);
    auto& goal = Own(dynamic_cast<CAIGoal_GotoTargetObject*>(made));
    EXPECT_FALSE(goal.FollowsProperty());
    goal.OnActivate();
    EXPECT_EQ(goal.Update(0.1f), EAIGoalStatus::Completed);
    EXPECT_EQ(Physics->Calls, 0);
}

// The cases bracket two limits: 49 and 51 around the property's 50, 190 and 210 around the
// fallback of 200. The targets at 51 and 210 lie straight above, where a planar distance would be
// 0 and would complete, so they also prove that height counts.
TEST_F(GotoTargetObjectTest, CompletesWithinTheProximityIn3DBeforeMovingWithTwoHundredWithoutAFloatProperty)
{
    struct
    {
        C3DVector target;
        bool floatProximity;
        EAIGoalStatus expected;
    } const cases[] = {
        {C3DVector(49, 0, 0), true, EAIGoalStatus::Completed},
        {C3DVector(0, 0, 51), true, EAIGoalStatus::Active},
        {C3DVector(190, 0, 0), false, EAIGoalStatus::Completed},
        {C3DVector(0, 0, 210), false, EAIGoalStatus::Active},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target.Z + c.target.X);
        // Both branches write the same name. The bool replaces the earlier float, so the goal
        // finds a property of the wrong kind and uses 200; a leftover 50 would keep the target at
        // 190 active.
        if (c.floatProximity)
            Set("GotoTargetProximity", CProperty_Float(50.0f));
        else
            Set("GotoTargetProximity", CProperty_Bool(true));
        // The physics is shared by the cases, and the one at 51 does make calls; without the reset
        // they would count against the one at 190, which expects none.
        Physics->Calls = 0;
        auto& goal = Own(new CAIGoal_GotoTargetObject(*Spot("target", c.target)));
        goal.OnActivate();
        EXPECT_EQ(goal.GetStatus(), EAIGoalStatus::Active);
        EXPECT_EQ(goal.Update(0.1f), c.expected);
        EXPECT_EQ(Physics->Calls > 0, c.expected == EAIGoalStatus::Active);
    }
}

TEST_F(GotoTargetObjectTest, RepointingTheFollowedPropertyRetargetsTheGoalAndTheHeadLookNextFrame)
{
    auto* headLook = Attach(*Owner, new CObjectComponent_HeadLook(TargetGoalName("head")));
    CWorldObject* first = Spot("first", C3DVector(1000, 0, 0));
    CWorldObject* second = Spot("second", C3DVector(0, 1000, 0));
    Set("ScriptedMoveTarget", CProperty_ObjectReference(first));
    auto& goal = Own(CAIGoal_GotoTargetObject::FollowingProperty(TargetGoalName("ScriptedMoveTarget")));
    goal.OnActivate();
    EXPECT_EQ(goal.GetTarget(), first);
    EXPECT_EQ(headLook->GetTarget(), first);
    EXPECT_EQ(goal.Update(0.1f), EAIGoalStatus::Active);

    // Nothing tells the goal of the change, so its next update has to read the property again.
    Set("ScriptedMoveTarget", CProperty_ObjectReference(second));
    EXPECT_EQ(goal.Update(0.1f), EAIGoalStatus::Active);
    EXPECT_EQ(goal.GetTarget(), second);
    EXPECT_EQ(headLook->GetTarget(), second);
    EXPECT_FLOAT_EQ(goal.GetTargetPosition().Y, 1000.0f);
    // The first target has Y 0, so a positive Y velocity has to come from steering at the second.
    EXPECT_GT(Physics->Velocity.Y, 0.0f);

    // Replaced by a property of another kind, the old one is freed: the goal finds no target and completes.
    Set("ScriptedMoveTarget", CProperty_Float(1.0f));
    EXPECT_EQ(goal.Update(0.1f), EAIGoalStatus::Completed);
    EXPECT_EQ(goal.GetTarget(), nullptr);
    EXPECT_EQ(headLook->GetTarget(), nullptr);
}

// A target at 100 is within 200, but its point at 100 + 500 = 600 is not, so the goal stays
// active. A target at 1000 is out of reach, but its point at 1000 - 950 = 50 completes the goal.
TEST_F(GotoTargetObjectTest, WithAComputeDestinationModifierTheDistanceIsToTheComputedPoint)
{
    struct
    {
        C3DVector target;
        C3DVector offset;
        EAIGoalStatus expected;
    } const cases[] = {
        {C3DVector(100, 0, 0), C3DVector(500, 0, 0), EAIGoalStatus::Active},
        {C3DVector(1000, 0, 0), C3DVector(-950, 0, 0), EAIGoalStatus::Completed},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target.X);
        Brain->ComputeDestinationModifier = new COffsetDestination(c.offset);
        auto& goal = Own(new CAIGoal_GotoTargetObject(*Spot("target", c.target)));
        goal.OnActivate();
        EXPECT_EQ(goal.Update(0.1f), c.expected);
        EXPECT_FLOAT_EQ(goal.GetTargetPosition().X, c.target.X + c.offset.X);
    }
}

TEST_F(GotoTargetObjectTest, ExitWhilePlanningReturnsABorrowedPlannerAndKeepsTheOwnersOwn)
{
    WalledData();
    // An owner without a planner must end with none; an owner with one must still have that same
    // one.
    for (const bool own : {false, true})
    {
        SCOPED_TRACE(own);
        CObjectComponent_PathPlanner* ownPlanner =
            own ? Attach(*Owner, new CObjectComponent_PathPlanner(TargetGoalName("own"))) : nullptr;
        auto& goal = Own(new CAIGoal_GotoTargetObject(*Spot("target", C3DVector(400, 0, 0))));
        goal.OnActivate();
        // In the pass without an own planner this proves that one was lent; otherwise the checks
        // after the exit would pass with nothing to hand back.
        ASSERT_NE(Owner->GetObjectComponent(Class_CObjectComponent_PathPlanner), nullptr);
        goal.OnExit();
        EXPECT_EQ(Owner->GetObjectComponent(Class_CObjectComponent_PathPlanner), ownPlanner);
        for (const auto& lent : Pathing->GetLentPlanners())
            EXPECT_EQ(lent.Get(), nullptr);
        if (ownPlanner)
            Owner->RemoveObjectComponent(*ownPlanner, true);
    }
}

// A brain makes a new goal for every leg: once warm, a leg's search, smoothing, take-over and first step take no block.
TEST_F(GotoTargetObjectTest, WarmLegsThatPlanRoundAWallTakeNoBlock)
{
    WalledData();
    CWorldObject* far = Spot("far", C3DVector(400, 0, 0));
    AllocationCounter::IgnoreCallersIn({});
    size_t taken = 0;
    for (int leg = 0; leg < 6; ++leg)
    {
        SCOPED_TRACE(leg);
        AllocationCounter::ForgetCallers();
        // Read after the trace above, whose message takes memory of its own and must stay out of
        // the sum.
        const size_t before = AllocationCounter::CountOutsideIgnored();
        Owner->SetPosition(C3DVector());
        auto& goal = Own(new CAIGoal_GotoTargetObject(*far));
        goal.OnActivate();
        ASSERT_EQ(goal.GetStatus(), EAIGoalStatus::Active);
        // The limit keeps a search that never ends from hanging the test; the assertion after the
        // loop then reports it.
        for (int frame = 0; frame < 50 && !goal.IsPathReady(); ++frame)
        {
            // Looked up anew each frame, since the goal may have handed the planner back. It runs
            // ahead of the goal, so the goal can use a finished search in the same frame.
            if (auto* planner = dynamic_cast<CObjectComponent_PathPlanner*>(
                    Owner->GetObjectComponent(Class_CObjectComponent_PathPlanner)))
                planner->Update(0.1f);
            ASSERT_EQ(goal.Update(0.1f), EAIGoalStatus::Active);
        }
        ASSERT_TRUE(goal.IsPathReady());
        // Round the wall's end, not through it.
        ASSERT_GT(goal.GetPath().size(), 1u);
        EXPECT_GT(goal.GetPath()[0].Y, 100.0f);
        EXPECT_EQ(goal.Update(0.1f), EAIGoalStatus::Active);
        goal.OnExit();
        // The exit and the goal's destruction come before the count is read, so blocks they take
        // are counted too.
        Goal.reset();
        if (leg >= 2)
            taken += AllocationCounter::CountOutsideIgnored() - before;
        // Stops at the first measured leg that took a block, while the recorded callers, cleared
        // at the start of each leg, are still that leg's.
        if (leg >= 2 && taken > 0)
        {
            FAIL() << AllocationCounter::FirstCallers();
        }
    }
    EXPECT_EQ(taken, 0u);
}
