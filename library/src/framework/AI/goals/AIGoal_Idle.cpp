/*
 * Drives the standing-still goal frame by frame. Activation restarts the fidget clock and may stop
 * the owner; after that, Update runs the sub-goals first and goes on only when they report
 * Completed or Failed, so idle time does not build up and the owner is not turned during a fidget.
 * A free frame then either starts a fidget or turns the owner through its physics component.
 * Update returns the goal's own Status throughout, so a fidget's result never ends the idling.
 */
#include "framework/AI/goals/AIGoal_Idle.h"

#include "framework/AI/WorldObjectAction_PlayAnimation.h"
#include "framework/AI/goals/AIGoal_PerformAction.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/Property.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"

#include <cstdlib>

IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoal_Idle, &Class_CAIGoalBase,
                              return new CAIGoal_Idle(Class_CObjectBase.GetUniqueObjectName());)

namespace
{
const CIndexedString& ScriptedMoveTargetName()
{
    static const CIndexedString name("ScriptedMoveTarget", CIndexedString::NoNumber);
    return name;
}
} // namespace

CAIGoal_Idle::CAIGoal_Idle(bool faceTarget, bool zeroVelocity)
    : CAIGoalBase(Class_CObjectBase.GetUniqueObjectName()), FaceTarget(faceTarget), ZeroVelocity(zeroVelocity)
{
}

void CAIGoal_Idle::OnActivate()
{
    ElapsedTime = 0.0f;
    Status = EAIGoalStatus::Active;
    FidgetInterval = 5.0f;
    CObjectComponent_Physics* physics = OwnerObject ? OwnerObject->GetPhysicsComponent() : nullptr;
    // Velocity is zeroed only here, at activation, so a push received later is left alone.
    if (ZeroVelocity && physics)
        physics->SetVelocity(C3DVector(0.0f, 0.0f, 0.0f));
}

EAIGoalStatus CAIGoal_Idle::Update(float dt)
{
    const EAIGoalStatus fidget = UpdateSubGoals(dt);
    if (fidget != EAIGoalStatus::Completed && fidget != EAIGoalStatus::Failed)
        return Status;
    // A failed fidget leaves its goal behind; the next one replaces it.
    if (fidget == EAIGoalStatus::Failed)
        RemoveSubGoals();

    ElapsedTime += dt;
    CObjectComponent_ActionManager* manager = Brain ? Brain->GetActionManager() : nullptr;
    // The clock keeps running while the action manager is busy, so an overdue fidget starts on the
    // first free frame.
    if (ElapsedTime > FidgetInterval && manager && manager->GetQueue().empty() && OwnerObject)
    {
        ElapsedTime = 0.0f;
        // The remainder is 0 to 32766, so the next wait is 5 to just under 15; 16383, for example,
        // gives about 10.
        FidgetInterval = 5.0f + 10.0f * static_cast<float>(std::rand() % 32767) / 32767.0f;
        auto* action = new CWorldObjectAction_PlayAnimation(*OwnerObject, CString("ambientidle"), false, 0.5f, -1.0f,
                                                            true, true);
        AddSubGoal(*new CAIGoal_PerformAction(*action));
        return Status;
    }

    if (!FaceTarget || !OwnerObject)
        return Status;
    CObjectComponent_Physics* physics = OwnerObject->GetPhysicsComponent();
    // Looked up afresh: the brain replaces the property when it is set to a value of another kind.
    const auto* target = Brain ? Brain->GetProperty<CProperty_ObjectReference>(ScriptedMoveTargetName()) : nullptr;
    // A reference that is empty or names something other than a world object falls through to the
    // drift case below.
    if (const auto* object = target ? dynamic_cast<CWorldObjectBase*>(target->GetObject()) : nullptr)
    {
        if (physics)
            physics->TurnTowardRotation(CQuaternion((object->GetPosition() - OwnerObject->GetPosition()).ToEuler()));
        return Status;
    }
    if (physics)
    {
        const C3DVector& drift = physics->GetDesiredVelocity();
        // This compares a squared horizontal speed, so turning needs more than about 3.16: a drift
        // of (3, 1) gives exactly 10 and is ignored, (3, 2) gives 13 and turns the owner.
        if (drift.X * drift.X + drift.Y * drift.Y > 10.0f)
            physics->TurnTowardRotation(CQuaternion(drift.ToEuler()));
    }
    return Status;
}
