#pragma once
// Keeps a top-down actor's projectile weapon in line with the nearest of its eight 45-degree facings: either only the
// barrel numbered like that facing fires, or, with a barrel table read from data, every barrel moves to the muzzle
// position configured for that facing.

#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Vector.h"

#include <vector>

class CObjectComponent_ProjectileWeapon;

class CObjectComponent_Gauntlet8WayBarrelChooser : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    static constexpr unsigned int NumDirections = 8;
    // "index" and "angle" beyond this are refused: a cell of the table is one barrel in one facing.
    static constexpr int MaxTableIndex = 255;

    class CBarrelSetting
    {
    public:
        // The barrel's offset for the facing.
        C3DVector Position;
        // Kept for the table's shape; nothing reads it.
        CEulerRotation Rotation;
    };

    explicit CObjectComponent_Gauntlet8WayBarrelChooser(const CIndexedString& name);

    // "weapon_comp", then each "Barrel" (index, angle, x, y, z) grows the table to hold its cell; an empty table
    // afterwards means activation mode.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void Update(float dt) override;
    // A projectile weapon named like the weapon component becomes the weapon.
    void OnComponentAddedToOwner(CObjectComponentBase& added) override;
    // The named projectile weapon, else (in activation mode) the owner's first one with eight barrels.
    void OnActivate() override;

    // The sector of the nearest multiple of 45 degrees, counter-clockwise from +X: 0 for yaw 0, 2 for +90 degrees,
    // 4 for 180, 6 for -90. A yaw that is not finite gives 0.
    static unsigned int GetDirection(float yaw);

    CObjectComponent_ProjectileWeapon* GetWeapon() const { return Weapon.Get(); }
    bool IsActivationMode() const { return ActivationMode; }
    const std::vector<std::vector<CBarrelSetting>>& GetBarrelTable() const { return BarrelTable; }

    CString WeaponComponentName;

private:
    void ReadBarrel(const CXmlElement& barrel);

    CWeakPointer<CObjectComponent_ProjectileWeapon> Weapon;
    bool ActivationMode = true;
    std::vector<std::vector<CBarrelSetting>> BarrelTable;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Gauntlet8WayBarrelChooser)
