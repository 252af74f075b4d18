#pragma once
// Falling asleep: plays "gotosleep"; when it ends the skeletal mesh is hidden and the brain's "IsSleeping" property
// set.

#include "framework/AI/WorldObjectAction_PlayAnimation.h"

class CWorldObjectAction_GotoSleep : public CWorldObjectAction_PlayAnimation
{
public:
    DECLARE_OBJECT_CLASS()

    CWorldObjectAction_GotoSleep() = default;
    explicit CWorldObjectAction_GotoSleep(CWorldObjectBase& object);

    // Hides the skeletal mesh and sets an existing boolean "IsSleeping" to true (no property is made).
    void Deactivate() override;
    CString GetDebugText() const override { return CString("GotoSleep"); }
    unsigned int GetPriority() const override { return 300; }
};

// Sets the brain's "IsSleeping" property when it holds one as a boolean; nothing else.
void SetSleepingProperty(CWorldObjectBase* object, bool sleeping);

DECLARE_OBJECT_CLASS_RECORD(CWorldObjectAction_GotoSleep)
