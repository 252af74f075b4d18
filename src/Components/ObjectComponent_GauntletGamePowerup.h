#pragma once
// The gauntlet mode's pick-ups: an inventory item with a power-up type that gives the type its effect when it is
// picked up, equipped, held and un-equipped, and when it is triggered (by equipping, or by scripts through the
// script-object method "TriggerPowerup"). Triggering also spawns the type's explosion ("~/explosions/exp_<type>.obx")
// and shows the type's screen held by the gauntlet game component.

#include "framework/components/ObjectComponent_InventoryItem.h"
#include "framework/core/BaseString.h"
#include "framework/core/SharedObject.h"

class CGameComponent_GauntletGame;
class CObjectComponent_WeaponBase;
class CScript;
class CWorldObjectBase;

enum EGauntletGamePowerup
{
    EGauntletGamePowerup_Health0 = 0,
    EGauntletGamePowerup_Health1 = 1,
    EGauntletGamePowerup_Health2 = 2,
    EGauntletGamePowerup_Health3 = 3,
    EGauntletGamePowerup_Health4 = 4,
    EGauntletGamePowerup_Health5 = 5,
    EGauntletGamePowerup_Gold1 = 6,
    EGauntletGamePowerup_Nuke1 = 7,
    EGauntletGamePowerup_TripleShot = 8,
    EGauntletGamePowerup_Freeze = 9,
    EGauntletGamePowerup_SideKick = 10,
    EGauntletGamePowerup_WeaponLaser = 11,
    EGauntletGamePowerup_WeaponRockets = 12,
    EGauntletGamePowerup_WeaponFlameThrower = 13
};

// The names of values 0 to 12 compare without regard to ASCII case over their whole length; any other text (the
// empty one too) is WeaponFlameThrower.
class CEnumClass_EGauntletGamePowerup
{
public:
    static const unsigned int NumValues = 14;
    static const CString& GetString(EGauntletGamePowerup value);
    static EGauntletGamePowerup GetEnumFromString(const CString& text);
    // Keeps the low 8 bits of each character.
    static EGauntletGamePowerup GetEnumFromString(const CWString& text);
};

class CObjectComponent_GauntletGamePowerup : public CObjectComponent_InventoryItem
{
public:
    DECLARE_OBJECT_CLASS()

    // Rings searched for a free sidekick spot before giving up: boxed in, the search would never end.
    static constexpr int MaxSidekickRings = 50;

    explicit CObjectComponent_GauntletGamePowerup(const CIndexedString& name);
    ~CObjectComponent_GauntletGamePowerup() override;

    void WriteToXML(CXmlElement& element, bool full) const override;
    // The item part, then "PowerupType" (a name) and "Duration".
    void ReadFromXML(const CXmlElement& element) override;
    using CObjectComponent_InventoryItem::IsInteractable;
    // Never used through a player interaction.
    bool IsInteractable(CWorldObjectBase* interactor) const override;

    void OnEquip(CObjectComponent_Inventory& inventory) override;
    void OnUnEquip(CObjectComponent_Inventory& inventory) override;
    void OnPickUp(CObjectComponent_Inventory* inventory) override;
    bool IsEquipable() const override;
    bool ShouldForceAutoEquip() const override;
    void UpdateEquipped(float dt) override;
    bool IsConsumable() override;

    // The explosion, the type's effect on the target (null allowed) and the type's screen.
    void TriggerPowerup(CWorldObjectBase* target);

    // The script-object method "TriggerPowerup"(object, target).
    static int ScriptTriggerPowerup(CScript* script);

    EGauntletGamePowerup PowerupType = EGauntletGamePowerup_WeaponFlameThrower;
    float Duration = 10.0f;

    float GetTimer() const { return Timer; }
    CWorldObjectBase* GetLinkedObject() const { return LinkedObject.Get(); }

private:
    bool IsWeapon() const;
    CWorldObjectBase* Holder() const;
    void SpawnExplosion();
    void SpawnSidekick();
    // The pick-up's weapon moved onto the item's own object; null when its template gives none.
    CObjectComponent_WeaponBase* MakePickupWeapon();

    float Timer = 0.0f;
    CWeakPointer<CGameComponent_GauntletGame> GameComponent;
    CWeakPointer<CWorldObjectBase> LinkedObject;
    // The weapon this item moved onto its holder: un-equipping takes back that one, never the holder's own.
    CWeakPointer<CObjectComponent_WeaponBase> MovedWeapon;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_GauntletGamePowerup)
