#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/input/GameplayUserAction.h"

class CGameplayUserAction_ShowInventory : public CGameplayUserAction
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameplayUserAction_ShowInventory(const CIndexedString& name) : CGameplayUserAction(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CGameplayUserAction_ShowInventory)
