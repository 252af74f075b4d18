#pragma once
// A shot: plays its animation, stopping the object and turning it to the aim first when asked, and fires the
// object's projectile weapon once: at the animation note "ShootStart", or else when the action ends (the animation
// over, or just over 2 s gone). Once the shot is out the action yields to anything and frees the player's movement.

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
    // Counts the time and keeps facing a given target.
    void Update(float dt) override;
    // Finished as a played animation is, or once more than MaxDuration has passed.
    bool IsFinished() const override;
    // Fires first when it has not yet.
    void Deactivate() override;
    void OnAnimationSequenceNoteEvent(CAnimationSequenceBase* sequence, const CIndexedString& note,
                                      float time) override;
    CString GetDebugText() const override { return CString("Shoot"); }
    // Once the shot is out, anything may take over.
    unsigned int GetPriority() const override { return Fired ? 0u : 200u; }
    bool HasMovementControl() const override { return !Fired || ReleasingMovement; }
    // Pulls the trigger of the object's projectile weapon once; without a weapon nothing counts as fired.
    void Shoot();

    const CQuaternion& GetFacing() const { return Facing; }
    bool GetTurnOnStart() const { return TurnOnStart; }
    bool HasFired() const { return Fired; }
    CWorldObjectBase* GetTarget() const { return Target.Get(); }

    static constexpr float MaxDuration = 2.0f;

private:
    CQuaternion Facing;
    float ElapsedTime = 0.0f;
    bool Fired = false;
    bool TurnOnStart = false;
    // Set while a shot fired at the end lets the deactivation release the movement block taken before it.
    bool ReleasingMovement = false;
    CWeakPointer<CWorldObjectBase> Target;
};

DECLARE_OBJECT_CLASS_RECORD(CWorldObjectAction_Shoot)
