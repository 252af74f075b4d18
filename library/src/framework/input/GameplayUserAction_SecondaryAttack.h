/*
 * Valid at all times: a player without an action manager is dealt with in Execute, which then
 * starts nothing.
 */
#pragma once
// Starts a punch.

#include "framework/input/GameplayUserAction.h"

class CGameplayUserAction_SecondaryAttack : public CGameplayUserAction
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameplayUserAction_SecondaryAttack(const CIndexedString& name) : CGameplayUserAction(name) {}

    void Execute(CPlayer& player) override;
    bool IsValid(CPlayer&) override { return true; }
};

DECLARE_OBJECT_CLASS_RECORD(CGameplayUserAction_SecondaryAttack)
