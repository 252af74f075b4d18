#include "framework/AI/goals/AIGoalBase.h"

#include "framework/components/ObjectComponent_AIBrain.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/KeptBlocks.h"
#include "framework/core/ThreadKept.h"

#include <memory>
#include <mutex>
#include <new>

// The class record is built by the central registration unit.

namespace
{
// Never destroyed: a goal may be freed while statics go.
CKeptBlocks& GoalBlocks()
{
    static CKeptBlocks* blocks = new CKeptBlocks();
    return *blocks;
}

// RemoveSubGoals' lists, kept by the thread; a goal deleted by it removes its own sub-goals with the next one.
struct SRemovedListsTag;
using CRemovedList = CThreadKeptScope<std::vector<CAIGoalBase*>, SRemovedListsTag>;
} // namespace

void* CAIGoalBase::operator new(size_t size)
{
    return GoalBlocks().Take(size);
}

void CAIGoalBase::operator delete(void* goal, size_t size)
{
    GoalBlocks().Give(goal, size);
}

CAIGoalBase::~CAIGoalBase()
{
    RemoveSubGoals();
}

void CAIGoalBase::SetOwner(CObjectComponent_AIBrain* brain)
{
    Brain = brain;
    OwnerObject = brain ? brain->GetOwner() : nullptr;
    for (CAIGoalBase* subGoal : SubGoals)
        if (subGoal)
            subGoal->SetOwner(brain);
}

void CAIGoalBase::AddSubGoal(CAIGoalBase& goal)
{
    goal.SetOwner(Brain);
    SubGoals.insert(SubGoals.begin(), &goal);
}

EAIGoalStatus CAIGoalBase::UpdateSubGoals(float dt)
{
    if (SubGoals.empty())
        return EAIGoalStatus::Completed;
    CAIGoalBase* current = SubGoals.front();
    if (!current)
    {
        RQWarning(false, "current_goal!=NULL", "library/src/framework/AI/goals/AIGoalBase", __LINE__, "Assert!");
        SubGoals.erase(SubGoals.begin());
        return SubGoals.empty() ? EAIGoalStatus::Completed : EAIGoalStatus::Active;
    }
    switch (current->GetStatus())
    {
    case EAIGoalStatus::Completed:
        current->OnExit();
        // Found afresh: the exit may have changed the list.
        for (auto it = SubGoals.begin(); it != SubGoals.end(); ++it)
        {
            if (*it == current)
            {
                SubGoals.erase(it);
                delete current;
                break;
            }
        }
        break;
    case EAIGoalStatus::Failed:
        current->RemoveSubGoals();
        return EAIGoalStatus::Failed;
    case EAIGoalStatus::Active:
        current->Update(dt);
        break;
    default:
        current->OnActivate();
        current->Update(dt);
        break;
    }
    return SubGoals.empty() ? EAIGoalStatus::Completed : EAIGoalStatus::Active;
}

void CAIGoalBase::RemoveSubGoals()
{
    // Taken out of the list first, so an exit that looks at this goal sees no half-deleted entries. The list swaps
    // with a kept one, so both keep their memory.
    const CRemovedList scope;
    std::vector<CAIGoalBase*>& removed = scope.Get();
    removed.clear();
    removed.swap(SubGoals);
    for (CAIGoalBase* subGoal : removed)
    {
        if (!subGoal)
            continue;
        subGoal->OnExit();
        delete subGoal;
    }
    removed.clear();
}
