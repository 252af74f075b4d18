#pragma once
// A roll: plays its animation and sends the object forward along its local X axis at the roll speed.

#include "framework/AI/WorldObjectAction_PlayAnimation.h"

class CWorldObjectAction_Roll : public CWorldObjectAction_PlayAnimation
{
public:
    CWorldObjectAction_Roll(CWorldObjectBase& object, const CString& animation, bool looping, float blendTime,
                            float eventTime, bool cancelWhenUnplayable, bool stopMotion, float rollSpeed)
        : CWorldObjectAction_PlayAnimation(object, animation, looping, blendTime, eventTime, cancelWhenUnplayable,
                                           stopMotion),
          RollSpeed(rollSpeed)
    {
    }

    void Activate() override;
    CString GetDebugText() const override { return CString("Roll"); }
    unsigned int GetPriority() const override { return 201; }
    float GetRollSpeed() const { return RollSpeed; }

private:
    float RollSpeed;
};
