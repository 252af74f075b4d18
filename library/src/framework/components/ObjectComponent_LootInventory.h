#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/components/ObjectComponent_Inventory.h"

class CObjectComponent_LootInventory : public CObjectComponent_Inventory
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_LootInventory(const CIndexedString& name) : CObjectComponent_Inventory(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_LootInventory)
