#pragma once
// Starts a forward roll of the player object while its biped stands on the ground.

#include "framework/input/GameplayUserAction.h"

class CGameplayUserAction_Roll : public CGameplayUserAction
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameplayUserAction_Roll(const CIndexedString& name) : CGameplayUserAction(name) {}

    void Execute(CPlayer& player) override;
    bool IsValid(CPlayer& player) override;
};

DECLARE_OBJECT_CLASS_RECORD(CGameplayUserAction_Roll)
