#pragma once
// A turret's gun under its brain. It keeps the gun's aim on the nearest enemy the owner's perception lists in the
// owner's own world (the projectile weapon's aim, which a weapon-aim node turns the gun bone to; the body itself does
// not turn), and lets the brain's shoot evaluator fire in short pulls only: from the moment the gun may fire again
// (its fire interval past its last shot, with darts left) until PullLength of world time after the brain's start-fire
// action pulled the trigger. Then the brain drops that evaluator's goal, whose start-fire action lets go of the
// trigger as it ends, and the evaluator is held back until the gun may fire again.

#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"

class CWorldObjectBase;

class CObjectComponent_TurretGun : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_TurretGun(const CIndexedString& name) : CObjectComponentBase(name) {}

    // "ShootEvaluator" (the brain's index of the shoot evaluator) and "PullLength" (seconds); what is left out stays.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Holds the shoot evaluator back until the first update finds the gun ready: the brain may update first.
    void OnActivate() override;
    // Aims, then opens or holds back the shoot evaluator. Nothing without a weapon in a world; the aim alone without a
    // brain.
    void Update(float dt) override;

    // The enemy the gun is aimed at this frame, while it lives.
    CWorldObjectBase* GetTarget() const { return Target.Get(); }
    // The world time of the pull while the trigger is held, else negative.
    double GetPullTime() const { return PullTime; }

    unsigned int ShootEvaluator = 0;
    float PullLength = 1.0f / 3.0f;

private:
    CWeakPointer<CWorldObjectBase> Target;
    double PullTime = -1.0;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_TurretGun)
