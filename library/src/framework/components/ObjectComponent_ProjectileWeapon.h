#pragma once
// A weapon that fires projectiles. Its ammunition is read from the "Ammo" element. Controllers aim it by an override
// of its launch direction and pull its trigger every frame the fire control is held; the rest of firing comes with
// the gameplay components.

#include "framework/components/ObjectComponent_Weapon.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vector.h"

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
    // Keeps the target (null for none) and fires one shot along the launch heading while ammunition remains.
    virtual void PullTrigger(CWorldObjectBase* target);
    // The launch heading: the aim override's direction while it is on, else the owner's rotation.
    CQuaternion GetProjectileLaunchHeading() const;

    // While on, projectiles leave along the override direction instead of the weapon's heading.
    void SetAimDirectionOverride(bool on) { AimDirectionOverride = on; }
    bool GetAimDirectionOverride() const { return AimDirectionOverride; }
    void SetAimDirection(const C3DVector& direction) { AimDirection = direction; }
    const C3DVector& GetAimDirection() const { return AimDirection; }

    // The object that holds the weapon; fired projectiles join its world. Held weakly.
    void SetWielder(CWorldObjectBase* wielder) { Wielder = wielder; }
    CWorldObjectBase* GetWielder() const { return Wielder.Get(); }
    CWorldObjectBase* GetTarget() const { return Target.Get(); }

    // Fire for as long as it is on.
    void SetContinuousFire(bool on) { ContinuousFire = on; }
    bool IsContinuousFireOn() const { return ContinuousFire; }

    // Negative: unlimited.
    int InitialAmmo = -1;
    int CurrentAmmo = -1;
    int MaxAmmo = 0;

private:
    bool ContinuousFire = false;
    bool AimDirectionOverride = false;
    C3DVector AimDirection;
    CWeakPointer<CWorldObjectBase> Wielder;
    CWeakPointer<CWorldObjectBase> Target;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_ProjectileWeapon)
