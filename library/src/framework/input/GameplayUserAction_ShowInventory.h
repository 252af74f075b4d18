/*
 * IsValid depends on the player object and its inventory component, while Execute ignores the
 * player and needs only the UI manager.
 */
#pragma once
// Shows a new test screen as the inventory.

#include "framework/input/GameplayUserAction.h"

class CGameplayUserAction_ShowInventory : public CGameplayUserAction
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameplayUserAction_ShowInventory(const CIndexedString& name) : CGameplayUserAction(name) {}

    void Execute(CPlayer& player) override;
    bool IsValid(CPlayer& player) override;
};

DECLARE_OBJECT_CLASS_RECORD(CGameplayUserAction_ShowInventory)
