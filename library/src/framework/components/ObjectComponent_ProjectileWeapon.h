#pragma once
// Registered and creatable by name already; firing comes with its subsystem. Its ammunition is here and read from
// the "Ammo" element.

#include "framework/components/ObjectComponent_Weapon.h"

class CObjectComponent_ProjectileWeapon : public CObjectComponent_Weapon
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_ProjectileWeapon(const CIndexedString& name) : CObjectComponent_Weapon(name) {}

    // "Ammo" initial and max; the current ammunition starts at the initial.
    void ReadFromXML(const CXmlElement& element) override;

    // Negative: unlimited.
    int InitialAmmo = -1;
    int CurrentAmmo = -1;
    int MaxAmmo = 0;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_ProjectileWeapon)
