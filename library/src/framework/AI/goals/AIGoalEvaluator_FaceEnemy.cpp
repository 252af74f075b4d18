/*
 * Makes a face-object goal for the nearest enemy and re-aims it while it runs. The engagement test
 * is inherited; only what is made and how it is kept current differ here.
 */
#include "framework/AI/goals/AIGoalEvaluator_FaceEnemy.h"

#include "framework/AI/goals/AIGoal_FaceObject.h"
#include "framework/AI/goals/AIGoal_Idle.h"
#include "framework/core/WorldObjectBase.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoalEvaluator_FaceEnemy, &Class_CAIGoalEvaluator_ShootEnemy,
                              return new CAIGoalEvaluator_FaceEnemy(Class_CObjectBase.GetUniqueObjectName());)

CAIGoalBase* CAIGoalEvaluator_FaceEnemy::CreateGoal(const CObjectComponent_AIBrain& brain)
{
    CWorldObjectBase* enemy = NearestEnemy(brain);
    return enemy ? new CAIGoal_FaceObject(enemy, StopMoving) : nullptr;
}

void CAIGoalEvaluator_FaceEnemy::ModifyGoal(const CObjectComponent_AIBrain& brain, CAIGoalBase* goal)
{
    // The face-object goal answers with the idle record; a plain idle goal has no object to re-point.
    if (!goal || !goal->GetClass().IsA(Class_CAIGoal_Idle))
        return;
    auto* face = dynamic_cast<CAIGoal_FaceObject*>(goal);
    CWorldObjectBase* enemy = face ? NearestEnemy(brain) : nullptr;
    // A lost enemy leaves the goal on its last object, and the target is assigned only when it has
    // changed.
    if (enemy && face->ObjectToFace.Get() != enemy)
        face->ObjectToFace = enemy;
}
