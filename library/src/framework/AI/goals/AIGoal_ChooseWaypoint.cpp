/*
 * Runs a chain of walks between randomly chosen waypoints. OnActivate and Update both pick an
 * index through ChooseNextTarget and pass it to StartLeg, which adds the walking sub-goal; Update
 * picks again when the sub-goals complete and fails when they fail.
 */
#include "framework/AI/goals/AIGoal_ChooseWaypoint.h"

#include "framework/AI/goals/AIGoal_GotoTargetObject.h"
#include "framework/core/WorldObjectBase.h"

#include <cstdlib>

// The class record is built by the central registration unit.

CAIGoal_ChooseWaypoint::CAIGoal_ChooseWaypoint(const std::vector<CWorldObjectBase*>& objects)
    : CAIGoalBase(Class_CObjectBase.GetUniqueObjectName()), Waypoints(objects.begin(), objects.end())
{
}

unsigned int CAIGoal_ChooseWaypoint::ChooseNextTarget()
{
    // Also keeps the modulo below from dividing by zero.
    if (Waypoints.empty())
        return NoWaypoint;
    // With 3 waypoints, a random 7 gives index 1. The current waypoint is not excluded, so it can
    // be drawn twice running.
    return static_cast<unsigned int>(std::rand()) % static_cast<unsigned int>(Waypoints.size());
}

bool CAIGoal_ChooseWaypoint::StartLeg()
{
    // Catches NoWaypoint as well as an overriding chooser's index past the end.
    if (CurrentIndex >= Waypoints.size())
        return false;
    // A waypoint deleted since the list was made leaves nothing to walk to.
    CWorldObjectBase* waypoint = Waypoints[CurrentIndex].Get();
    if (!waypoint)
        return false;
    AddSubGoal(*new CAIGoal_GotoTargetObject(*waypoint));
    return true;
}

void CAIGoal_ChooseWaypoint::OnActivate()
{
    CAIGoalBase::OnActivate();
    CurrentIndex = ChooseNextTarget();
    Status = StartLeg() ? EAIGoalStatus::Active : EAIGoalStatus::Completed;
}

EAIGoalStatus CAIGoal_ChooseWaypoint::Update(float dt)
{
    const EAIGoalStatus result = UpdateSubGoals(dt);
    if (result == EAIGoalStatus::Completed)
    {
        CurrentIndex = ChooseNextTarget();
        Status = StartLeg() ? EAIGoalStatus::Active : EAIGoalStatus::Completed;
    }
    else if (result == EAIGoalStatus::Failed)
        Status = EAIGoalStatus::Failed;
    return Status;
}
