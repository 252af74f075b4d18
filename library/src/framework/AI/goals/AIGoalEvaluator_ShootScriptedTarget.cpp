/*
 * Fires at an object chosen by script through a property of the brain. ScriptedTarget reads the
 * reference and TargetOf turns it into a world object, unpacking a group. Evaluate scores 1 only
 * when both steps succeed, and CreateGoal repeats them, so a reference changed in between takes
 * effect.
 */
#include "framework/AI/goals/AIGoalEvaluator_ShootScriptedTarget.h"

#include "framework/AI/WorldObjectAction_StartFire.h"
#include "framework/AI/goals/AIGoal_PerformAction.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/core/Property.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/worldobjects/WorldObject_Group.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoalEvaluator_ShootScriptedTarget, &Class_CAIGoalEvaluatorBase,
                              return new CAIGoalEvaluator_ShootScriptedTarget(
                                  Class_CObjectBase.GetUniqueObjectName());)

namespace
{
// The object "ScriptedMoveTarget" refers to, or null without the property, of another kind or emptied.
CObjectBase* ScriptedTarget(const CObjectComponent_AIBrain& brain)
{
    static const CIndexedString name("ScriptedMoveTarget", CIndexedString::NoNumber);
    const auto* property = brain.GetProperty<CProperty_ObjectReference>(name);
    return property ? property->GetObject() : nullptr;
}

bool IsGroup(const CObjectBase& object)
{
    return object.GetClass().IsA(Class_CWorldObject_Group);
}

// A group's first entry; the object itself when it is a world object; else null.
CWorldObjectBase* TargetOf(CObjectBase& object)
{
    // Groups are tested first, so a group that is also a world object yields its first entry and
    // not itself.
    if (IsGroup(object))
    {
        auto* group = dynamic_cast<CWorldObject_GroupBase*>(&object);
        // The count check keeps GetChild(0) from being asked of an empty group, which gives null
        // and so a score of 0.
        return group && group->GetNumChildren() > 0 ? group->GetChild(0) : nullptr;
    }
    return object.GetClass().IsA(Class_CWorldObjectBase) ? dynamic_cast<CWorldObjectBase*>(&object) : nullptr;
}
} // namespace

float CAIGoalEvaluator_ShootScriptedTarget::Evaluate(const CObjectComponent_AIBrain& brain) const
{
    if (CAIGoalEvaluatorBase::Evaluate(brain) != 1.0f)
        return 0.0f;
    CObjectBase* object = ScriptedTarget(brain);
    // The reference is tested before TargetOf, which takes it by reference and needs a real
    // object.
    return object && TargetOf(*object) ? 1.0f : 0.0f;
}

CAIGoalBase* CAIGoalEvaluator_ShootScriptedTarget::CreateGoal(const CObjectComponent_AIBrain& brain)
{
    CObjectBase* object = ScriptedTarget(brain);
    CWorldObjectBase* owner = brain.GetOwner();
    if (!object || !owner)
        return nullptr;
    // The rotation is the owner's own at this moment, not a direction computed toward the target.
    return new CAIGoal_PerformAction(*new CWorldObjectAction_StartFire(*owner, owner->GetRotation(), TargetOf(*object),
                                                                       FaceTarget, WeaponName, StopMoving));
}
