// Waypoint goal: wanders between its objects at random for ever; an empty list completes at once, a failed leg fails
// the goal.

#include "framework/AI/goals/AIGoal_ChooseWaypoint.h"

#include "TargetGoalSupport.h"
#include "framework/core/ClassManager.h"
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <set>
#include <vector>

using ChooseWaypointTest = TargetGoalTest;

// Activates waypoint goals by hand and steps them in frames of 0.1, reading the status, the
// current index and the one subgoal that carries the present leg. The wandering tests seed
// std::srand before activation, because the first waypoint is already chosen there. The allocation
// test adds a warm-up phase before it starts counting.
TEST_F(ChooseWaypointTest, FactoryMakesAnEmptyListGoalThatCompletesOnActivation)
{
    const unsigned int counter = Class_CObjectBase.GetInstanceCounter();
    CObjectBase* made = CClass::GetClassManager()->CreateClassFromName(CString("CAIGoal_ChooseWaypoint"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Class_CObjectBase.GetInstanceCounter(), counter + 1);
    EXPECT_EQ(Class_CAIGoal_ChooseWaypoint.GetParent(), &Class_CAIGoalBase);
    auto& goal = Own(dynamic_cast<CAIGoal_ChooseWaypoint*>(made));
    EXPECT_EQ(goal.GetCurrentIndex(), CAIGoal_ChooseWaypoint::NoWaypoint);
    goal.OnActivate();
    EXPECT_EQ(goal.GetStatus(), EAIGoalStatus::Completed);
    EXPECT_TRUE(goal.GetSubGoals().empty());
}

TEST_F(ChooseWaypointTest, WandersBetweenRandomWaypointsForEver)
{
    // A fixed seed keeps the sequence of std::rand repeatable, so whether all three waypoints turn
    // up within 60 frames doesn't vary from run to run.
    std::srand(7);
    auto& goal = Own(new CAIGoal_ChooseWaypoint(
        {Spot("a", C3DVector(10, 0, 0)), Spot("b", C3DVector(0, 10, 0)), Spot("c", C3DVector(-10, 0, 0))}));
    goal.OnActivate();
    // Starts with the index picked on activation, before the first update.
    std::set<unsigned int> chosen{goal.GetCurrentIndex()};
    for (int frame = 0; frame < 60; ++frame)
    {
        ASSERT_EQ(goal.Update(0.1f), EAIGoalStatus::Active);
        ASSERT_LT(goal.GetCurrentIndex(), 3u);
        // One leg exists at a time: the finished one must be gone once its successor is in place.
        ASSERT_EQ(goal.GetSubGoals().size(), 1u);
        chosen.insert(goal.GetCurrentIndex());
    }
    EXPECT_EQ(chosen.size(), 3u);
}

TEST_F(ChooseWaypointTest, AFailedLegFailsTheGoal)
{
    // Beyond the proximity with no physics to move: the leg fails.
    Owner->RemoveObjectComponent(*Physics, true);
    auto& goal = Own(new CAIGoal_ChooseWaypoint({Spot("far", C3DVector(1000, 0, 0))}));
    goal.OnActivate();
    // Read before the loop because the leg may already have failed on activation; the loop then
    // doesn't run.
    EAIGoalStatus status = goal.GetStatus();
    for (int frame = 0; frame < 3 && status == EAIGoalStatus::Active; ++frame)
        status = goal.Update(0.1f);
    EXPECT_EQ(status, EAIGoalStatus::Failed);
}

TEST_F(ChooseWaypointTest, WarmLegsTakeNoBlock)
{
    std::srand(11);
    auto& goal = Own(new CAIGoal_ChooseWaypoint(
        {Spot("a", C3DVector(10, 0, 0)), Spot("b", C3DVector(0, 10, 0)), Spot("c", C3DVector(-10, 0, 0))}));
    goal.OnActivate();
    // These frames let the goal make its first allocations before the count starts.
    for (int frame = 0; frame < 20; ++frame)
        ASSERT_EQ(goal.Update(0.1f), EAIGoalStatus::Active);
    int legs = 0;
    const size_t before = AllocationCounter::Count();
    for (int frame = 0; frame < 60; ++frame)
    {
        // Told by name: a new leg may take the block the last one left.
        const CIndexedString leg = goal.GetSubGoals().front()->GetName();
        ASSERT_EQ(goal.Update(0.1f), EAIGoalStatus::Active);
        legs += goal.GetSubGoals().front()->GetName() != leg ? 1 : 0;
    }
    EXPECT_EQ(AllocationCounter::Count() - before, 0u);
    // Guards the check above: a goal that never changed legs would also allocate nothing.
    EXPECT_GT(legs, 10);
}
