#pragma once
// Registered and creatable by name already; firing comes with its subsystem. Its ammunition is here and read from
// the "Ammo" element.

#include "framework/components/ObjectComponent_Weapon.h"
#include "framework/math/Quaternion.h"

class CWorldObjectBase;

class CObjectComponent_ProjectileWeapon : public CObjectComponent_Weapon
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_ProjectileWeapon(const CIndexedString& name) : CObjectComponent_Weapon(name) {}

    // "Ammo" initial and max; the current ammunition starts at the initial.
    void ReadFromXML(const CXmlElement& element) override;

    // One shot toward the facing (or the target when there is one); the projectile comes with the weapon's
    // subsystem.
    virtual void Fire(const CQuaternion& facing, CWorldObjectBase* target)
    {
        (void)facing, (void)target;
    }
    // The object's projectile weapon of that component name, or its first one for an empty name; null when none.
    static CObjectComponent_ProjectileWeapon* Find(CWorldObjectBase& object, const CString& name);
    // Fire for as long as it is on.
    void SetContinuousFire(bool on) { ContinuousFire = on; }
    bool IsContinuousFireOn() const { return ContinuousFire; }

    // Negative: unlimited.
    int InitialAmmo = -1;
    int CurrentAmmo = -1;
    int MaxAmmo = 0;

private:
    bool ContinuousFire = false;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_ProjectileWeapon)
