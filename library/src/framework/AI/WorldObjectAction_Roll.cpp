/*
 * Starts a roll by letting the base class begin the animation and then pushing the owner's biped
 * body forward; an owner without biped physics only plays the animation.
 */
#include "framework/AI/WorldObjectAction_Roll.h"

#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/core/WorldObjectBase.h"

CWorldObjectAction_Roll::CWorldObjectAction_Roll(CWorldObjectBase& object, float rollSpeed)
    : CWorldObjectAction_PlayAnimation(object, CString("forwardroll"), false, 0.25f, 0.5f, true, false),
      RollSpeed(rollSpeed)
{
}

void CWorldObjectAction_Roll::Activate()
{
    CWorldObjectAction_PlayAnimation::Activate();
    CWorldObjectBase* object = Object.Get();
    // An unrotated owner at the default speed gets (400, 0, 0).
    if (auto* biped = object ? dynamic_cast<CObjectComponent_BipedPhysics*>(object->GetPhysicsComponent()) : nullptr)
        biped->SetVelocity(object->GetRotation().RotateVector(C3DVector(1.0f, 0.0f, 0.0f)) * RollSpeed);
}
