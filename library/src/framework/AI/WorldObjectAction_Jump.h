#pragma once
// A jump: launches the object with its biped's jump speed. Ending it when the biped stands again comes with the
// action manager's updates.

#include "framework/AI/WorldObjectAction.h"

class CWorldObjectAction_Jump : public CWorldObjectAction
{
public:
    explicit CWorldObjectAction_Jump(CWorldObjectBase& object) : CWorldObjectAction(object) {}

    // Adds the jump speed along the biped's up axis; nothing for an object without a biped.
    void Activate() override;
    CString GetDebugText() const override { return CString("Jump"); }
    unsigned int GetPriority() const override { return 201; }
};
