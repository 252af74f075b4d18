#pragma once
// Ends an interaction with the object the player object perceives first.

#include "framework/input/GameplayUserAction.h"

class CGameplayUserAction_StopInteraction : public CGameplayUserAction
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameplayUserAction_StopInteraction(const CIndexedString& name) : CGameplayUserAction(name) {}

    void Execute(CPlayer& player) override;
    bool IsValid(CPlayer& player) override;
    // The target's own description when it is interactable for the player object, else "Interact".
    CString GetActionDescription(CPlayer& player) const override;
};

DECLARE_OBJECT_CLASS_RECORD(CGameplayUserAction_StopInteraction)
