#pragma once
// Drops an inventory item 150 units in front of the player object.

#include "framework/input/GameplayUserAction.h"

class CGameplayUserAction_DropItem : public CGameplayUserAction
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameplayUserAction_DropItem(const CIndexedString& name) : CGameplayUserAction(name) {}

    void Execute(CPlayer& player) override;
    bool IsValid(CPlayer& player) override;

    // The inventory position of the item to drop.
    unsigned int ItemIndex = 0;
};

DECLARE_OBJECT_CLASS_RECORD(CGameplayUserAction_DropItem)
