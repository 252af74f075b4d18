#pragma once
// Wanders for ever between the objects of a list, choosing the next at random each time one has been reached. Every
// leg is a go-to-object sub-goal. An empty list, or a chosen object that is gone, completes the goal.

#include "framework/AI/goals/AIGoalBase.h"
#include "framework/core/SharedObject.h"
#include "framework/core/WorldObjectBase.h"

#include <vector>

class CAIGoal_ChooseWaypoint : public CAIGoalBase
{
public:
    DECLARE_OBJECT_CLASS()

    // Made by class name: an empty list, which completes at once.
    explicit CAIGoal_ChooseWaypoint(const CIndexedString& name) : CAIGoalBase(name) {}
    explicit CAIGoal_ChooseWaypoint(const std::vector<CWorldObjectBase*>& objects);

    bool IsRunnable() const override { return true; }
    void OnActivate() override;
    EAIGoalStatus Update(float dt) override;
    void OnExit() override {}
    // The index of the next leg's waypoint; NoWaypoint (or any index past the list) ends the goal.
    virtual unsigned int ChooseNextTarget();

    static constexpr unsigned int NoWaypoint = 0xFFFFFFFFu;

    unsigned int GetCurrentIndex() const { return CurrentIndex; }
    size_t GetWaypointCount() const { return Waypoints.size(); }

protected:
    // Adds the leg to the current waypoint; false when there is none to go to.
    bool StartLeg();

    std::vector<CWeakPointer<CWorldObjectBase>> Waypoints;
    unsigned int CurrentIndex = NoWaypoint;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoal_ChooseWaypoint)
