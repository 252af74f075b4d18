#pragma once
// Waking up: plays "wakeup", shows the skeletal mesh again once the played fraction passes 5 % (or as it ends, when
// it ends before), and clears the brain's "IsSleeping" property when it ends.

#include "framework/AI/WorldObjectAction_PlayAnimation.h"

class CWorldObjectAction_WakeUp : public CWorldObjectAction_PlayAnimation
{
public:
    DECLARE_OBJECT_CLASS()

    CWorldObjectAction_WakeUp() = default;
    explicit CWorldObjectAction_WakeUp(CWorldObjectBase& object);

    // Shows the mesh once, past 5 % of the player's current sequence.
    void Update(float dt) override;
    // Shows the mesh if it is not shown yet and sets an existing boolean "IsSleeping" to false.
    void Deactivate() override;
    CString GetDebugText() const override { return CString("WakeUp"); }
    unsigned int GetPriority() const override { return 300; }
    bool IsMeshShown() const { return MeshShown; }

private:
    void ShowMesh();

    bool MeshShown = false;
};

DECLARE_OBJECT_CLASS_RECORD(CWorldObjectAction_WakeUp)
