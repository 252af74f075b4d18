#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/components/ObjectComponent_WeaponBase.h"

class CObjectComponent_Weapon : public CObjectComponent_WeaponBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_Weapon(const CIndexedString& name) : CObjectComponent_WeaponBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Weapon)
