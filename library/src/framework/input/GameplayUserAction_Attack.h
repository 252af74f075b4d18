#pragma once
// Starts a shot of the player object's projectile weapon in the direction it faces.

#include "framework/input/GameplayUserAction.h"

class CGameplayUserAction_Attack : public CGameplayUserAction
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameplayUserAction_Attack(const CIndexedString& name) : CGameplayUserAction(name) {}

    void Execute(CPlayer& player) override;
    bool IsValid(CPlayer&) override { return true; }
};

DECLARE_OBJECT_CLASS_RECORD(CGameplayUserAction_Attack)
