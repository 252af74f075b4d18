// Route goal: visits its objects in order and completes after the last, or loops; an empty list or a waypoint gone
// when its leg would start completes it.

#include "framework/AI/goals/AIGoal_FollowRoute.h"

#include "TargetGoalSupport.h"
#include "framework/AI/goals/AIGoal_GotoTargetObject.h"
#include "framework/core/ClassManager.h"

#include <vector>

namespace
{
class FollowRouteTest : public TargetGoalTest
{
protected:
    // Three spots within the default proximity, so every leg completes on its first update.
    std::vector<CWorldObjectBase*> NearSpots()
    {
        return {Spot("a", C3DVector(10, 0, 0)), Spot("b", C3DVector(0, 10, 0)), Spot("c", C3DVector(-10, 0, 0))};
    }
    // The waypoint index of each leg started, until the goal ends or the frames run out.
    static std::vector<unsigned int> Legs(CAIGoal_ChooseWaypoint& goal, int frames)
    {
        std::vector<unsigned int> legs{goal.GetCurrentIndex()};
        for (int frame = 0; frame < frames && goal.GetStatus() == EAIGoalStatus::Active; ++frame)
            if (goal.Update(0.1f) == EAIGoalStatus::Active && goal.GetCurrentIndex() != legs.back())
                legs.push_back(goal.GetCurrentIndex());
        return legs;
    }
};
} // namespace

TEST_F(FollowRouteTest, FactoryMakesARouteOnTheWaypointGoalWithNoWaypointYet)
{
    const unsigned int counter = Class_CObjectBase.GetInstanceCounter();
    CObjectBase* made = CClass::GetClassManager()->CreateClassFromName(CString("CAIGoal_FollowRoute"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Class_CObjectBase.GetInstanceCounter(), counter + 1);
    EXPECT_EQ(Class_CAIGoal_FollowRoute.GetParent(), &Class_CAIGoal_ChooseWaypoint);
    auto& goal = Own(dynamic_cast<CAIGoal_FollowRoute*>(made));
    EXPECT_EQ(goal.GetCurrentIndex(), CAIGoal_ChooseWaypoint::NoWaypoint);
    EXPECT_FALSE(goal.Loop);
}

TEST_F(FollowRouteTest, VisitsInOrderAndCompletesAfterTheLastOrLoops)
{
    for (const bool loop : {false, true})
    {
        SCOPED_TRACE(loop);
        auto& goal = Own(new CAIGoal_FollowRoute(NearSpots()));
        goal.Loop = loop;
        goal.OnActivate();
        ASSERT_EQ(goal.GetSubGoals().size(), 1u);
        EXPECT_TRUE(goal.GetSubGoals()[0]->GetClass().IsA(Class_CAIGoal_GotoTargetObject));
        const std::vector<unsigned int> legs = Legs(goal, 14);
        if (loop)
        {
            EXPECT_EQ(legs, (std::vector<unsigned int>{0, 1, 2, 0, 1, 2, 0, 1}));
            EXPECT_EQ(goal.GetStatus(), EAIGoalStatus::Active);
        }
        else
        {
            EXPECT_EQ(legs, (std::vector<unsigned int>{0, 1, 2}));
            EXPECT_EQ(goal.GetStatus(), EAIGoalStatus::Completed);
        }
    }
}

TEST_F(FollowRouteTest, AnEmptyRouteCompletesOnActivation)
{
    auto& goal = Own(new CAIGoal_FollowRoute(std::vector<CWorldObjectBase*>()));
    goal.OnActivate();
    EXPECT_EQ(goal.GetStatus(), EAIGoalStatus::Completed);
    EXPECT_TRUE(goal.GetSubGoals().empty());
}

TEST_F(FollowRouteTest, AWaypointGoneWhenItsLegWouldStartCompletesTheRoute)
{
    std::vector<CWorldObjectBase*> spots = NearSpots();
    auto& goal = Own(new CAIGoal_FollowRoute(spots));
    goal.Loop = true;
    goal.OnActivate();
    // Removed from the world at once, which deletes it.
    TheWorld->RemoveObject(*spots[1], true, false);
    EXPECT_EQ(Legs(goal, 10), (std::vector<unsigned int>{0}));
    EXPECT_EQ(goal.GetStatus(), EAIGoalStatus::Completed);
    EXPECT_EQ(goal.GetCurrentIndex(), 1u);
    EXPECT_TRUE(goal.GetSubGoals().empty());
}
