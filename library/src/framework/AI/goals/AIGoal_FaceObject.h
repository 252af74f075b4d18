#pragma once
// Turns the owner toward one object every frame, optionally stopping it first, and completes once the object is gone.
// It reports the idle goal's class record, so class tests take it for an idle goal; its own record is for creation
// by name.

#include "framework/AI/goals/AIGoalBase.h"
#include "framework/core/SharedObject.h"

class CAIGoal_FaceObject : public CAIGoalBase
{
public:
    DECLARE_OBJECT_CLASS()

    // Stop moving false, no object.
    explicit CAIGoal_FaceObject(const CIndexedString& name) : CAIGoalBase(name) {}
    CAIGoal_FaceObject(CWorldObjectBase* object, bool stopMoving);

    bool IsRunnable() const override { return true; }
    // Stops the owner when asked; the status is left to the update that follows.
    void OnActivate() override;
    // Completed without an object, else turns the owner toward it and stays Active.
    EAIGoalStatus Update(float dt) override;

    bool StopMoving = false;
    CWeakPointer<CWorldObjectBase> ObjectToFace;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoal_FaceObject)
