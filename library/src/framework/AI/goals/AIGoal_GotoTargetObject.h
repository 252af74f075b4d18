#pragma once
// Follows one world object: each frame it re-aims the go-to-position part at the object (or at the point the brain's
// compute destination modifier derives from it) and completes once that point is within the brain's
// "GotoTargetProximity", measured in 3D. Built on a brain property, it follows whatever object the property refers to
// and retargets when the property is pointed elsewhere. The owner's head looks at the followed object.
// Properties are looked up by name whenever they are read: the brain frees a property replaced by one of another kind.

#include "framework/AI/goals/AIGoal_GotoPosition.h"
#include "framework/core/IndexedString.h"
#include "framework/core/SharedObject.h"
#include "framework/core/WorldObjectBase.h"

class CAIGoal_GotoTargetObject : public CAIGoal_GotoPosition
{
public:
    DECLARE_OBJECT_CLASS()

    // Made by class name: no target and no property, so it completes on its first update.
    explicit CAIGoal_GotoTargetObject(const CIndexedString& name);
    explicit CAIGoal_GotoTargetObject(CWorldObjectBase& object);
    // Follows the object that the brain's object-reference property of this name refers to (normally
    // "ScriptedMoveTarget").
    static CAIGoal_GotoTargetObject* FollowingProperty(const CIndexedString& propertyName);

    bool IsRunnable() const override { return true; }
    // Also retargets: the go-to-position part replans through here.
    void OnActivate() override;
    EAIGoalStatus Update(float dt) override;
    // The inherited OnExit stays: it hands a borrowed planner back, so leaving while planning lends none for ever.

    CWorldObjectBase* GetTarget() const { return Target.Get(); }
    bool FollowsProperty() const { return HasTargetProperty; }

    // Without a float "GotoTargetProximity": the brain's own default.
    static constexpr float DefaultProximity = 200.0f;

private:
    // The world object the followed property refers to now; null for none or for another kind of object.
    CWorldObjectBase* PropertyTarget() const;
    float Proximity() const;

    CIndexedString TargetPropertyName;
    bool HasTargetProperty = false;
    CWeakPointer<CWorldObjectBase> Target;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoal_GotoTargetObject)
