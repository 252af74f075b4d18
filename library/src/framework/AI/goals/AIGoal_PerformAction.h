#pragma once
// Hands one world-object action to the owner's action manager and lasts while the manager has anything queued, so
// whatever the action set off (or pushed in ahead of it) has ended when the goal completes.

#include "framework/AI/goals/AIGoalBase.h"
#include "framework/core/SharedObject.h"

class CObjectComponent_ActionManager;
class CWorldObjectAction;

class CAIGoal_PerformAction : public CAIGoalBase
{
public:
    DECLARE_OBJECT_CLASS()

    // Made by class name: no action, so it fails at activation.
    explicit CAIGoal_PerformAction(const CIndexedString& name) : CAIGoalBase(name) {}
    // Takes the action over: it is deleted with the goal unless a manager has taken it by then.
    explicit CAIGoal_PerformAction(CWorldObjectAction& action);

    bool IsRunnable() const override { return true; }
    // Queues the action with preempt on the brain's action manager; Failed without manager or action.
    void OnActivate() override;
    // Active while the manager's queue holds any action, Completed once it is empty; Failed when the manager went.
    EAIGoalStatus Update(float dt) override;
    // Cancels the action when it still exists.
    void OnExit() override;

    CWorldObjectAction* GetAction() const { return Action.Get(); }

private:
    CWeakPointer<CWorldObjectAction> Action;
    // Owns the action until the manager holds it.
    CSmartPointer<CWorldObjectAction> Unqueued;
    CWeakPointer<CObjectComponent_ActionManager> ActionManager;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoal_PerformAction)
