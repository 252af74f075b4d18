#pragma once
// The reaction to a non-lethal hit: an animation that also keeps where the hit landed and who dealt it. It gives up
// after half a second, so hits that follow are not shut out for long.

#include "framework/AI/WorldObjectAction_PlayAnimation.h"
#include "framework/math/Vector.h"

class CWorldObjectAction_TakeHit : public CWorldObjectAction_PlayAnimation
{
public:
    static const unsigned int Priority = 300;
    static constexpr float MaxDuration = 0.5f;

    CWorldObjectAction_TakeHit(CWorldObjectBase& object, const CString& animation, bool loop, float blendTime,
                               float customEventOffset, bool cancelWhenUnplayable, bool stopMotion,
                               const C3DVector& hitPosition, CWorldObjectBase* attacker);

    void Update(float dt) override;
    CString GetDebugText() const override { return CString("TakeHit"); }
    unsigned int GetPriority() const override { return Priority; }

    const C3DVector& GetHitPosition() const { return HitPosition; }
    CWorldObjectBase* GetAttacker() const { return Attacker.Get(); }
    float GetElapsed() const { return Elapsed; }

private:
    C3DVector HitPosition;
    CWeakPointer<CWorldObjectBase> Attacker;
    float Elapsed = 0.0f;
};
