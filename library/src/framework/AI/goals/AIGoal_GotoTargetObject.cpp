/*
 * Follows a world object by feeding its position into the point-seeking base goal each frame, and
 * completes once the owner is close enough or the object is gone. The object is either given at
 * construction or read from a brain property; in the second case a change of the property
 * activates the goal again. Activation also points the owner's head look at the object.
 */
#include "framework/AI/goals/AIGoal_GotoTargetObject.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_HeadLook.h"
#include "framework/core/Property.h"
#include "framework/core/WorldObjectBase.h"

// The class record is built by the central registration unit.

CAIGoal_GotoTargetObject::CAIGoal_GotoTargetObject(const CIndexedString& name) : CAIGoal_GotoPosition(name) {}

CAIGoal_GotoTargetObject::CAIGoal_GotoTargetObject(CWorldObjectBase& object)
    : CAIGoal_GotoPosition(Class_CObjectBase.GetUniqueObjectName()), Target(&object)
{
    // Set directly: a first target is no change to replan for.
    TargetPosition = object.GetPosition();
}

// The goal is created without a target; OnActivate resolves the property, so it must run before
// Update. The caller receives the newly allocated goal.
CAIGoal_GotoTargetObject* CAIGoal_GotoTargetObject::FollowingProperty(const CIndexedString& propertyName)
{
    auto* goal = new CAIGoal_GotoTargetObject(Class_CObjectBase.GetUniqueObjectName());
    goal->TargetPropertyName = propertyName;
    goal->HasTargetProperty = true;
    return goal;
}

CWorldObjectBase* CAIGoal_GotoTargetObject::PropertyTarget() const
{
    const auto* reference = Brain ? Brain->GetProperty<CProperty_ObjectReference>(TargetPropertyName) : nullptr;
    return reference ? dynamic_cast<CWorldObjectBase*>(reference->GetObject()) : nullptr;
}

float CAIGoal_GotoTargetObject::Proximity() const
{
    // Goes through FindProperty because the base's Property templates are defined in its own
    // source file and cannot be instantiated from here.
    const auto* proximity = dynamic_cast<const CProperty_Float*>(FindProperty("GotoTargetProximity"));
    return proximity ? proximity->GetValue() : DefaultProximity;
}

void CAIGoal_GotoTargetObject::OnActivate()
{
    if (!Brain)
        RQWarning(false, "Brain", "library/src/framework/AI/goals/AIGoal_GotoTargetObject", __LINE__, "Assert!");
    if (HasTargetProperty)
        Target = PropertyTarget();
    if (CWorldObjectBase* target = Target.Get())
        SetTargetPosition(target->GetPosition());
    if (OwnerObject)
        if (auto* headLook = dynamic_cast<CObjectComponent_HeadLook*>(
                OwnerObject->GetObjectComponent(Class_CObjectComponent_HeadLook)))
            headLook->SetTarget(Target.Get());
    // The target position must be set before this call, which searches toward it and then leaves
    // the changed flag cleared.
    CAIGoal_GotoPosition::OnActivate();
    // Replaces the base's Inactive when no planner was to be had. With path finding on, Update
    // then finds an empty path and activates again, so a planner is asked for anew.
    Status = EAIGoalStatus::Active;
}

EAIGoalStatus CAIGoal_GotoTargetObject::Update(float dt)
{
    // Also catches a property that was cleared: activation then stores a null target and the goal
    // completes just below.
    if (HasTargetProperty && PropertyTarget() != Target.Get())
        OnActivate();
    CWorldObjectBase* target = Target.Get();
    if (!target)
    {
        Status = EAIGoalStatus::Completed;
        return Status;
    }
    if (!OwnerObject)
    {
        Status = EAIGoalStatus::Failed;
        return Status;
    }

    C3DVector destination = target->GetPosition();
    if (Brain && Brain->ComputeDestinationModifier)
    {
        // Called out to: the modifier may end this goal or the target.
        CWeakPointer<CAIGoal_GotoTargetObject> self(this);
        CSmartPointer<CAIComputeDestinationModifier> modifier = Brain->ComputeDestinationModifier;
        modifier->ComputeDestination(OwnerObject->GetPosition(), *target, destination);
        if (!self.Get())
            return EAIGoalStatus::Failed;
        if (!OwnerObject || !Target.Get())
        {
            Status = OwnerObject ? EAIGoalStatus::Completed : EAIGoalStatus::Failed;
            return Status;
        }
    }
    SetTargetPosition(destination);

    // A full 3D distance, unlike the base's planar arrival test. With a proximity of 100, an
    // offset of (60, 0, 80) completes the goal, and the base no longer steers the owner that
    // frame.
    if ((TargetPosition - OwnerObject->GetPosition()).GetMagnitude() > Proximity())
        return CAIGoal_GotoPosition::Update(dt);
    Status = EAIGoalStatus::Completed;
    return Status;
}
