#pragma once
// The reaction to a hit that does not kill: a flinch that keeps where the hit landed and who dealt it, and the time
// it has run.

#include "framework/AI/WorldObjectAction_PlayAnimation.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Vector.h"

// What the reactions to a hit (this one and the dying one) keep of it.
class CWorldObjectActionHitRecord
{
public:
    CWorldObjectActionHitRecord() = default;
    CWorldObjectActionHitRecord(const C3DVector& hitPosition, CWorldObjectBase* attacker)
        : HitPosition(hitPosition), Attacker(attacker)
    {
    }

    const C3DVector& GetHitPosition() const { return HitPosition; }
    CWorldObjectBase* GetAttacker() const { return Attacker.Get(); }
    float GetElapsed() const { return Elapsed; }

protected:
    C3DVector HitPosition;
    CWeakPointer<CWorldObjectBase> Attacker;
    float Elapsed = 0.0f;
};

class CWorldObjectAction_TakeHit : public CWorldObjectAction_PlayAnimation, public CWorldObjectActionHitRecord
{
public:
    DECLARE_OBJECT_CLASS()

    static const unsigned int Priority = 300;
    // A flinch that loops or runs long is given up after this, so the hits that follow are not shut out for good.
    static constexpr float MaxDuration = 5.0f;

    CWorldObjectAction_TakeHit() = default;
    // "takehit", blended in over 0.1 s, stopping the object.
    CWorldObjectAction_TakeHit(CWorldObjectBase& object, const C3DVector& hitPosition, CWorldObjectBase* attacker);

    void Update(float dt) override;
    CString GetDebugText() const override { return CString("TakeHit"); }
    unsigned int GetPriority() const override { return Priority; }
};

DECLARE_OBJECT_CLASS_RECORD(CWorldObjectAction_TakeHit)
