#pragma once
// The landing animation of a biped coming down after a long fall; it does not stop the biped's motion, nor block
// its movement input.

#include "framework/AI/WorldObjectAction_PlayAnimation.h"

class CWorldObjectAction_Land : public CWorldObjectAction_PlayAnimation
{
public:
    DECLARE_OBJECT_CLASS()

    CWorldObjectAction_Land() = default;
    // "land", blended in over 0.25 s.
    explicit CWorldObjectAction_Land(CWorldObjectBase& object)
        : CWorldObjectAction_PlayAnimation(object, CString("land"), false, 0.25f, -1.0f, true, false)
    {
    }

    CString GetDebugText() const override { return CString("Land"); }
    unsigned int GetPriority() const override { return 200; }
    bool HasMovementControl() const override { return false; }
};

DECLARE_OBJECT_CLASS_RECORD(CWorldObjectAction_Land)
