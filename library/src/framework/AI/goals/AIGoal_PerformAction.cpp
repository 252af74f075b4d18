/*
 * Passes one action from this goal to the brain's action manager, then judges progress by the
 * manager's queue rather than by the action itself. OnActivate must run first, since it stores the
 * manager that Update polls.
 */
#include "framework/AI/goals/AIGoal_PerformAction.h"

#include "framework/AI/WorldObjectAction.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"

// The class record is built by the central registration unit.

CAIGoal_PerformAction::CAIGoal_PerformAction(CWorldObjectAction& action)
    : CAIGoalBase(Class_CObjectBase.GetUniqueObjectName()), Action(&action), Unqueued(&action)
{
}

void CAIGoal_PerformAction::OnActivate()
{
    ElapsedTime = 0.0f;
    Status = EAIGoalStatus::Active;
    CObjectComponent_ActionManager* manager = Brain ? Brain->GetActionManager() : nullptr;
    // Held weakly, so that Update can notice the manager's disappearance.
    ActionManager = manager;
    CWorldObjectAction* action = Action.Get();
    if (!manager || !action)
    {
        Status = EAIGoalStatus::Failed;
        return;
    }
    // Queuing may end other actions, whose listeners can end this goal: nothing of it is touched once it is gone.
    CWeakPointer<CAIGoal_PerformAction> self(this);
    manager->QueueAction(*action, true);
    // Ownership is dropped only after queuing, so the action is never without an owner in between.
    if (self.Get())
        Unqueued = nullptr;
}

EAIGoalStatus CAIGoal_PerformAction::Update(float /*dt*/)
{
    // A failure set at activation is kept and returned here.
    if (Status != EAIGoalStatus::Active)
        return Status;
    CObjectComponent_ActionManager* manager = ActionManager.Get();
    if (!manager)
    {
        RQWarning(false, "ActionManager", "library/src/framework/AI/goals/AIGoal_PerformAction", __LINE__, "Assert!");
        Status = EAIGoalStatus::Failed;
        return Status;
    }
    Status = manager->GetQueue().empty() ? EAIGoalStatus::Completed : EAIGoalStatus::Active;
    return Status;
}

void CAIGoal_PerformAction::OnExit()
{
    // The weak pointer is null once the action is deleted, so leaving late is harmless.
    if (CWorldObjectAction* action = Action.Get())
        action->Cancel();
}
