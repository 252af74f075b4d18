#pragma once
// Starts a jump of the player object while its biped stands on the ground.

#include "framework/input/GameplayUserAction.h"

class CGameplayUserAction_Jump : public CGameplayUserAction
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameplayUserAction_Jump(const CIndexedString& name) : CGameplayUserAction(name) {}

    void Execute(CPlayer& player) override;
    bool IsValid(CPlayer& player) override;
};

DECLARE_OBJECT_CLASS_RECORD(CGameplayUserAction_Jump)
