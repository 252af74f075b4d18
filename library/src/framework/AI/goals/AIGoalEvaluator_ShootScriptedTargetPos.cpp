/*
 * Fires at a point in the world that script supplies through two properties of the brain.
 * FiringPoint checks the flag and finds the vector for all three methods, so they share one rule
 * for when a point counts. CreateGoal aims once for the action it makes, while ModifyGoal works
 * the facing out afresh on each call and hands it to physics.
 */
#include "framework/AI/goals/AIGoalEvaluator_ShootScriptedTargetPos.h"

#include "framework/AI/WorldObjectAction_StartFire.h"
#include "framework/AI/goals/AIGoal_PerformAction.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/Property.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoalEvaluator_ShootScriptedTargetPos, &Class_CAIGoalEvaluatorBase,
                              return new CAIGoalEvaluator_ShootScriptedTargetPos(
                                  Class_CObjectBase.GetUniqueObjectName());)

namespace
{
// The firing point while "ScriptedTargetPosValid" is a true bool and "ScriptedTargetPos" a vector; else null.
const C3DVector* FiringPoint(const CObjectComponent_AIBrain& brain)
{
    static const CIndexedString validName("ScriptedTargetPosValid", CIndexedString::NoNumber);
    static const CIndexedString pointName("ScriptedTargetPos", CIndexedString::NoNumber);
    const auto* valid = brain.GetProperty<CProperty_Bool>(validName);
    // The vector is looked up only once the flag exists and is true, so a leftover point is
    // ignored while the flag is false.
    const auto* point = valid && valid->GetValue() ? brain.GetProperty<CProperty_Vector>(pointName) : nullptr;
    // This is the address of the property's value, not a copy; callers use it at once and do not
    // store it.
    return point ? &point->GetValue() : nullptr;
}

CQuaternion FacingToward(const CWorldObjectBase& owner, const C3DVector& point)
{
    return CQuaternion((point - owner.GetPosition()).ToEuler());
}
} // namespace

float CAIGoalEvaluator_ShootScriptedTargetPos::Evaluate(const CObjectComponent_AIBrain& brain) const
{
    // The base's result acts as a gate: any value but exactly 1 ends in 0.
    if (CAIGoalEvaluatorBase::Evaluate(brain) != 1.0f)
        return 0.0f;
    return FiringPoint(brain) ? 1.0f : 0.0f;
}

CAIGoalBase* CAIGoalEvaluator_ShootScriptedTargetPos::CreateGoal(const CObjectComponent_AIBrain& brain)
{
    const C3DVector* point = FiringPoint(brain);
    CWorldObjectBase* owner = brain.GetOwner();
    if (!point || !owner)
        return nullptr;
    // The null argument is the target object: the shot is directed by the rotation alone.
    return new CAIGoal_PerformAction(*new CWorldObjectAction_StartFire(*owner, FacingToward(*owner, *point), nullptr,
                                                                       FaceTarget, WeaponName, StopMoving));
}

void CAIGoalEvaluator_ShootScriptedTargetPos::ModifyGoal(const CObjectComponent_AIBrain& brain, CAIGoalBase* /*goal*/)
{
    const C3DVector* point = FiringPoint(brain);
    CWorldObjectBase* owner = brain.GetOwner();
    CObjectComponent_Physics* physics = owner ? owner->GetPhysicsComponent() : nullptr;
    // A flag turned false simply ends the turning here; the goal itself is not touched.
    if (point && physics)
        physics->TurnTowardRotation(FacingToward(*owner, *point));
}
