/*
 * Keeps the owner turned toward an object held by weak pointer. OnActivate may halt the owner
 * once; Update then recomputes the direction from both current positions, so a moving object is
 * followed. Both class queries return the idle goal's record, while a separate record here creates
 * the goal by name.
 */
#include "framework/AI/goals/AIGoal_FaceObject.h"

#include "framework/AI/goals/AIGoal_Idle.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"

// Its own record makes it by name; the instance answers with the idle goal's record.
CObjectBase* CreateClass_CAIGoal_FaceObject()
{
    return new CAIGoal_FaceObject(Class_CObjectBase.GetUniqueObjectName());
}
// A goal made through this record has no object until one is set, and until then its update
// completes it.
CClass Class_CAIGoal_FaceObject("CAIGoal_FaceObject", CreateClass_CAIGoal_FaceObject, &Class_CAIGoalBase);
const CClass& CAIGoal_FaceObject::GetClass() const
{
    return Class_CAIGoal_Idle;
}
CClass& CAIGoal_FaceObject::GetClass()
{
    return Class_CAIGoal_Idle;
}

CAIGoal_FaceObject::CAIGoal_FaceObject(CWorldObjectBase* object, bool stopMoving)
    : CAIGoalBase(Class_CObjectBase.GetUniqueObjectName()), StopMoving(stopMoving), ObjectToFace(object)
{
}

void CAIGoal_FaceObject::OnActivate()
{
    ElapsedTime = 0.0f;
    CObjectComponent_Physics* physics = OwnerObject ? OwnerObject->GetPhysicsComponent() : nullptr;
    if (StopMoving && physics)
        physics->SetVelocity(C3DVector(0.0f, 0.0f, 0.0f));
}

EAIGoalStatus CAIGoal_FaceObject::Update(float /*dt*/)
{
    CWorldObjectBase* object = ObjectToFace.Get();
    // The weak pointer gives null once the object is gone, which ends the goal.
    if (!object)
    {
        Status = EAIGoalStatus::Completed;
        return Status;
    }
    Status = EAIGoalStatus::Active;
    CObjectComponent_Physics* physics = OwnerObject ? OwnerObject->GetPhysicsComponent() : nullptr;
    // Without physics nothing turns, yet the goal stays Active.
    if (physics)
        physics->TurnTowardRotation(CQuaternion((object->GetPosition() - OwnerObject->GetPosition()).ToEuler()));
    return Status;
}
