#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/components/ObjectComponent_Weapon.h"

class CObjectComponent_ProjectileStreamWeapon : public CObjectComponent_Weapon
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_ProjectileStreamWeapon(const CIndexedString& name) : CObjectComponent_Weapon(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_ProjectileStreamWeapon)
