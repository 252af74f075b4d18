/*
 * Turns a scripted path target into a looping route goal. Evaluation accepts a path whatever its
 * nodes; creation then collects the live ones and may still refuse.
 */
#include "framework/AI/goals/AIGoalEvaluator_FollowScriptedPath.h"

#include "framework/AI/goals/AIGoal_FollowRoute.h"
#include "framework/AI/goals/AIScriptedTargetUtils.h"
#include "framework/worldobjects/WorldObject_Path.h"

using namespace CAIScriptedTargetUtils;

IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoalEvaluator_FollowScriptedPath, &Class_CAIGoalEvaluatorBase,
                              return new CAIGoalEvaluator_FollowScriptedPath(Class_CObjectBase.GetUniqueObjectName());)

float CAIGoalEvaluator_FollowScriptedPath::Evaluate(const CObjectComponent_AIBrain& brain) const
{
    if (CAIGoalEvaluatorBase::Evaluate(brain) != 1.0f)
        return 0.0f;
    return dynamic_cast<CWorldObject_Path*>(Target(brain)) ? 1.0f : 0.0f;
}

CAIGoalBase* CAIGoalEvaluator_FollowScriptedPath::CreateGoal(const CObjectComponent_AIBrain& brain)
{
    // The target is resolved again here, because nothing is carried over from the evaluation.
    const auto* path = dynamic_cast<CWorldObject_Path*>(Target(brain));
    if (!path)
        return nullptr;
    const std::vector<CWorldObjectBase*> nodes =
        LiveMembers(path->GetNumPathNodes(), [path](unsigned int i) { return path->GetPathNode(i); });
    // Returning before the allocation means a path without live nodes leaves no goal behind to
    // free.
    if (nodes.empty())
        return nullptr;
    auto* route = new CAIGoal_FollowRoute(nodes);
    route->Loop = true;
    return route;
}
