// The melee weapon, the start of the melee attack that uses it, and ammunition that refills projectile weapons.

#include "components/PhysicsBodySupport.h"

#include "framework/AI/WorldObjectAction_MeleeAttack.h"
#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/components/ObjectComponent_Ammo.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_InventoryItem.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/components/ObjectComponent_ProjectileStreamWeapon.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/components/ObjectComponent_Weapon.h"
#include "support/PooledSounds.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Fixture that builds the objects the tests share: a carrier with an inventory, and item objects
// wrapping a component. Item takes a component the test has already created, so the test keeps a
// typed pointer to it and can read its fields after the object has been picked up.
class WeaponTest : public PhysicsBodyTest
{
protected:
    // An equipable item object in the world carrying the component.
    template <class T>
    CWorldObject* Item(const char* name, T* component)
    {
        CWorldObject* object = NewObject(name);
        auto* item = Attach(*object, new CObjectComponent_InventoryItem(Named("Item")));
        // Set before the object reaches an inventory, because the tests expect PickupItem to put
        // the item straight into the equip slot.
        item->Equipable = true;
        Attach(*object, component);
        return object;
    }
    CObjectComponent_Inventory* Inventory(CWorldObjectBase& owner)
    {
        auto* inventory = Attach(owner, new CObjectComponent_Inventory(Named("Inventory")));
        // This is the slot the tests address as index 0.
        inventory->AddEquipSlot(Named("Right Hand"));
        return inventory;
    }
    CGameComponent_AudioSystem* Audio() const
    {
        CGameComponent* found = nullptr;
        // The lookup writes a base-class pointer, so the class id passed here must agree with the
        // static_cast below, which checks nothing at run time.
        Game->GetGameComponent(&found, Class_CGameComponent_AudioSystem);
        return static_cast<CGameComponent_AudioSystem*>(found);
    }
};
} // namespace

TEST_F(WeaponTest, GetWeaponPrefersTheEquippedSlotItemsWeapon)
{
    CWorldObject* fighter = NewObject("fighter");
    auto* own = Attach(*fighter, new CObjectComponent_Weapon(Named("Fists")));
    EXPECT_EQ(CObjectComponent_Weapon::GetWeapon(*fighter, 0), own);

    // An equipped item without a weapon: the owner's own.
    CObjectComponent_Inventory* inventory = Inventory(*fighter);
    // Health stands for any component that is not a weapon.
    CWorldObject* stick = Item("stick", new CObjectComponent_Health(Named("Health")));
    CaptureStdoutOf([&] { inventory->PickupItem(*stick); });
    // Without this check the next expectation would also pass with an empty slot, and the fallback
    // from a weaponless item would go untested.
    ASSERT_EQ(inventory->GetEquippedItem(0), stick);
    EXPECT_EQ(CObjectComponent_Weapon::GetWeapon(*fighter, 0), own);

    // An equipped item with one wins over the owner's.
    inventory->UnEquipItem(0u);
    // The slot was emptied above so that the sword can take it on pickup.
    auto* blade = new CObjectComponent_Weapon(Named("Blade"));
    CWorldObject* sword = Item("sword", blade);
    CaptureStdoutOf([&] { inventory->PickupItem(*sword); });
    ASSERT_EQ(inventory->GetEquippedItem(0), sword);
    EXPECT_EQ(CObjectComponent_Weapon::GetWeapon(*fighter, 0), blade);
    // No slot 3 was added, so the search falls back to the owner's weapon even while the sword is
    // in slot 0.
    EXPECT_EQ(CObjectComponent_Weapon::GetWeapon(*fighter, 3), own);
    // With neither an equipped nor an own weapon the result is null, which callers have to handle.
    EXPECT_EQ(CObjectComponent_Weapon::GetWeapon(*NewObject("unarmed"), 0), nullptr);
}

TEST_F(WeaponTest, DamageXmlKeepsWhatIsMissingAndTheDebugTextShowsTheRange)
{
    auto* weapon = new CObjectComponent_Weapon(Named("Blade"));
    // The weapon is attached to no object, so this pointer holds it for the length of the test.
    CSmartPointer<CObjectComponentBase> keep(weapon);
    // The elements apply in order: the first sets 2 and 5, the second has only a max, so 5 becomes
    // 7 and the minimum stays 2.
    CaptureStdoutOf([&] { weapon->ReadFromXML(*Parse("<c><Damage min='2' max='5'/><Damage max='7'/></c>")); });
    EXPECT_EQ(weapon->MinDamage, 2.0f);
    EXPECT_EQ(weapon->MaxDamage, 7.0f);
    std::vector<CString> lines;
    weapon->GetDebugText(lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), CString("Weapon: 2.000000 - 7.000000  Damage"));

    CXmlElement written(CString("object"));
    weapon->WriteToXML(written, false);
    const std::string text = ToText(written);
    const size_t use = text.find("<UseAudioEffect Resource=\"\"");
    const size_t damage = text.find("<Damage");
    const size_t impact = text.find("<ImpactAudioEffect Resource=\"\"");
    // These checks must precede the order comparisons: npos is the largest size_t, so a missing
    // Damage element would still satisfy use < damage.
    ASSERT_NE(use, std::string::npos) << text;
    ASSERT_NE(damage, std::string::npos) << text;
    ASSERT_NE(impact, std::string::npos) << text;
    EXPECT_LT(use, damage);
    EXPECT_LT(damage, impact);
}

TEST_F(WeaponTest, AMeleeAttackTakesTheSlotZeroWeaponAndPlaysItsUseSound)
{
    CWorldObject* fighter = NewObject("fighter");
    // A position away from the origin shows that the sound takes the fighter's place and not a
    // default one.
    fighter->SetPosition(C3DVector(3, 4, 5));
    auto* fists = Attach(*fighter, new CObjectComponent_Weapon(Named("Fists")));
    CSmartPointer<CResourceObject_AudioData> swish(new CResourceObject_AudioData(CString("swish")));
    fists->UseSound = swish.Get();
    CPooledSounds pooled(*Audio());

    CSmartPointer<CWorldObjectAction_MeleeAttack> attack(
        new CWorldObjectAction_MeleeAttack(*fighter, CString("punch"), false, 0.1f, -1.0f, true, true, nullptr));
    attack->Activate();
    // The weapon is read after Activate, the step under test for choosing it and starting its
    // sound.
    EXPECT_EQ(attack->GetWeapon(), fists);
    const std::vector<SPooledSound> sounds = pooled.Take();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].AudioData, swish.Get());
    EXPECT_EQ(sounds[0].Position, C3DVector(3, 4, 5));

    // Unarmed: no weapon, no sound.
    CSmartPointer<CWorldObjectAction_MeleeAttack> bare(new CWorldObjectAction_MeleeAttack(
        *NewObject("unarmed"), CString("punch"), false, 0.1f, -1.0f, true, true, nullptr));
    bare->Activate();
    EXPECT_EQ(bare->GetWeapon(), nullptr);
    // The same pooled object watches both attacks, so the first sound has to be taken out above
    // for this to speak of the second alone.
    EXPECT_TRUE(pooled.Started().empty());
}

TEST_F(WeaponTest, AmmunitionFillsTheFirstMatchingWeaponWithinItsMaximum)
{
    // Each row gives the ammunition's count and the weapon's rounds before and after. 3 + 15 = 18
    // is cut to the weapon's default maximum of 10, 3 - 5 = -2 is raised to 0, and 3 + 4 = 7 fits.
    struct Case
    {
        int Count;
        int Before;
        int After;
    } const cases[] = {{15, 3, 10}, {-5, 3, 0}, {4, 3, 7}};
    for (const Case& c : cases)
    {
        // A new gunner for each row keeps one refill from affecting the next.
        CWorldObject* gunner = NewObject("gunner");
        CObjectComponent_Inventory* inventory = Inventory(*gunner);
        auto* own = Attach(*gunner, new CObjectComponent_ProjectileWeapon(Named("gun")));
        own->CurrentAmmo = c.Before;
        // A matching weapon on a carried item comes after the owner's own.
        auto* carried = new CObjectComponent_ProjectileStreamWeapon(Named("hose"));
        carried->CurrentAmmo = c.Before;
        CWorldObject* hose = Item("hose", carried);
        inventory->AddItem(*hose);

        auto* ammo = new CObjectComponent_Ammo(Named("Ammo"));
        CaptureStdoutOf([&] { ammo->ReadFromXML(*Parse("<c ammo_count='" + std::to_string(c.Count) + "'/>")); });
        CWorldObject* box = NewObject("box");
        Attach(*box, ammo);
        CaptureStdoutOf([&] { inventory->PickupItem(*box); });
        EXPECT_EQ(own->CurrentAmmo, c.After) << c.Count;
        // The refill stops at the first match. In the first row the 8 rounds that do not fit in
        // the gun are lost, not passed on to the hose.
        EXPECT_EQ(carried->CurrentAmmo, c.Before) << c.Count;
        // Consumed: not carried.
        EXPECT_FALSE(inventory->IsItemInInventory(*box));
    }

    // Only an item's weapon, and a name that matches nothing: consumed without a refill.
    CWorldObject* gunner = NewObject("gunner");
    // This gunner has no weapon component of its own, so a refill has to reach the carried item.
    CObjectComponent_Inventory* inventory = Inventory(*gunner);
    auto* carried = new CObjectComponent_ProjectileWeapon(Named("rifle"));
    carried->CurrentAmmo = 2;
    inventory->AddItem(*Item("rifle", carried));
    auto* typed = new CObjectComponent_Ammo(Named("Ammo"));
    // The name is set on the ammunition alone, so the rifle does not match and stays at 2, yet the
    // shells are still used up.
    typed->InventoryName = CString("shells");
    CWorldObject* shells = NewObject("shells");
    Attach(*shells, typed);
    CaptureStdoutOf([&] { inventory->PickupItem(*shells); });
    EXPECT_EQ(carried->CurrentAmmo, 2);
    EXPECT_FALSE(inventory->IsItemInInventory(*shells));
    // Left at its defaults, this ammunition matches the rifle and adds one round, taking it from 2
    // to 3.
    auto* plain = new CObjectComponent_Ammo(Named("Ammo"));
    CWorldObject* clip = NewObject("clip");
    Attach(*clip, plain);
    CaptureStdoutOf([&] { inventory->PickupItem(*clip); });
    EXPECT_EQ(carried->CurrentAmmo, 3);

    CXmlElement written(CString("object"));
    // The component is used again after its object was consumed, so consuming must keep it out of
    // the inventory without destroying it at once.
    plain->AmmoCount = 6;
    plain->WriteToXML(written, false);
    // The fallback of 0 differs from 6, so a missing attribute fails here too.
    EXPECT_EQ(written.getIntAttribute("ammo_count", 0), 6);
    EXPECT_NE(ToText(written).find("<Properties"), std::string::npos);
}
