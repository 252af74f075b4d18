/*
 * Turns a scripted group target into a waypoint goal. Evaluation checks only the target's type,
 * while creation also gathers the live members, so an evaluator that fired may still make no goal.
 */
#include "framework/AI/goals/AIGoalEvaluator_ChooseWaypoint.h"

#include "framework/AI/goals/AIGoal_ChooseWaypoint.h"
#include "framework/AI/goals/AIScriptedTargetUtils.h"
#include "framework/worldobjects/WorldObject_Group.h"

using namespace CAIScriptedTargetUtils;

IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoalEvaluator_ChooseWaypoint, &Class_CAIGoalEvaluatorBase,
                              return new CAIGoalEvaluator_ChooseWaypoint(Class_CObjectBase.GetUniqueObjectName());)

float CAIGoalEvaluator_ChooseWaypoint::Evaluate(const CObjectComponent_AIBrain& brain) const
{
    // The base's script condition comes first and can veto before the target is looked at.
    if (CAIGoalEvaluatorBase::Evaluate(brain) != 1.0f)
        return 0.0f;
    return dynamic_cast<CWorldObject_Group*>(Target(brain)) ? 1.0f : 0.0f;
}

CAIGoalBase* CAIGoalEvaluator_ChooseWaypoint::CreateGoal(const CObjectComponent_AIBrain& brain)
{
    const auto* group = dynamic_cast<CWorldObject_Group*>(Target(brain));
    if (!group)
        return nullptr;
    const std::vector<CWorldObjectBase*> members =
        LiveMembers(group->GetNumChildren(), [group](unsigned int j) { return group->GetChild(j); });
    // An empty list ends in null, so the goal is not built without a waypoint.
    return members.empty() ? nullptr : new CAIGoal_ChooseWaypoint(members);
}
