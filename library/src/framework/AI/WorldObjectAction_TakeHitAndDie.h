#pragma once
// The reaction to a lethal hit: stops the object, then plays its dying animation. Nothing outranks it.

#include "framework/AI/WorldObjectAction_TakeHit.h"

class CWorldObjectAction_TakeHitAndDie : public CWorldObjectAction_PlayAnimation, public CWorldObjectActionHitRecord
{
public:
    DECLARE_OBJECT_CLASS()

    static const unsigned int Priority = 301;

    CWorldObjectAction_TakeHitAndDie() = default;
    // "takehitanddie", without blending, stopping the object.
    CWorldObjectAction_TakeHitAndDie(CWorldObjectBase& object, const C3DVector& hitPosition,
                                     CWorldObjectBase* attacker);

    // Stops the object before the animation starts.
    void Activate() override;
    // Counts the time only: dying is not cut short.
    void Update(float dt) override
    {
        Elapsed += dt;
        CWorldObjectAction_PlayAnimation::Update(dt);
    }
    CString GetDebugText() const override { return CString("TakeHitAndDie"); }
    unsigned int GetPriority() const override { return Priority; }
};

DECLARE_OBJECT_CLASS_RECORD(CWorldObjectAction_TakeHitAndDie)
