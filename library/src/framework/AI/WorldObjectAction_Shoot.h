#pragma once
// A shot: plays its animation, turning the object to the facing first when asked, and fires the object's projectile
// weapon at the animation note "ShootStart" (or, when the animation ends without having fired, then).

#include "framework/AI/WorldObjectAction_PlayAnimation.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Quaternion.h"

class CWorldObjectAction_Shoot : public CWorldObjectAction_PlayAnimation
{
public:
    DECLARE_OBJECT_CLASS()

    // Made by class name: "shoot", blended in over 0.1 s.
    CWorldObjectAction_Shoot() : CWorldObjectAction_PlayAnimation(CString("shoot"), false, 0.1f, -1.0f, true, true) {}
    CWorldObjectAction_Shoot(CWorldObjectBase& object, const CString& animation, bool looping, float blendTime,
                             float eventTime, bool cancelWhenUnplayable, bool stopMotion, const CQuaternion& facing,
                             bool turnOnStart, CWorldObjectBase* target)
        : CWorldObjectAction_PlayAnimation(object, animation, looping, blendTime, eventTime, cancelWhenUnplayable,
                                           stopMotion),
          Facing(facing), TurnOnStart(turnOnStart), Target(target)
    {
    }

    void Activate() override;
    void OnAnimationSequenceNoteEvent(CAnimationSequenceBase* sequence, const CIndexedString& note,
                                      float time) override;
    CString GetDebugText() const override { return CString("Shoot"); }
    // Once the shot is out, anything may take over.
    unsigned int GetPriority() const override { return Fired ? 0u : 200u; }
    bool HasMovementControl() const override { return !Fired; }
    // Fires once; later calls do nothing.
    void Fire();

    const CQuaternion& GetFacing() const { return Facing; }
    bool GetTurnOnStart() const { return TurnOnStart; }
    bool HasFired() const { return Fired; }
    CWorldObjectBase* GetTarget() const { return Target.Get(); }

private:
    CQuaternion Facing;
    float ElapsedTime = 0.0f;
    bool Fired = false;
    bool TurnOnStart = false;
    CWeakPointer<CWorldObjectBase> Target;
};

DECLARE_OBJECT_CLASS_RECORD(CWorldObjectAction_Shoot)
