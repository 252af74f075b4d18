#pragma once
// The reaction to a lethal hit: stops the object, then plays its dying animation. Nothing outranks it.

#include "framework/AI/WorldObjectAction_TakeHit.h"

class CWorldObjectAction_TakeHitAndDie : public CWorldObjectAction_TakeHit
{
public:
    static const unsigned int Priority = 301;

    CWorldObjectAction_TakeHitAndDie(CWorldObjectBase& object, const CString& animation, bool loop, float blendTime,
                                     float customEventOffset, bool cancelWhenUnplayable, bool stopMotion,
                                     const C3DVector& hitPosition, CWorldObjectBase* attacker);

    void Activate() override;
    CString GetDebugText() const override { return CString("TakeHitAndDie"); }
    unsigned int GetPriority() const override { return Priority; }
    // Dying is not cut short.
    void Update(float dt) override { (void)dt; }
};
