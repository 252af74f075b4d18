/*
 * Gives an inventory item the effect selected by its PowerupType. OnPickUp applies health and gold
 * and fetches a weapon, OnEquip starts triple shot and the sidekick or hands the weapon to the
 * holder, and TriggerPowerup, which scripts can also call, runs triple shot, freeze and nuke.
 * Timer is set when a timed effect starts and counted down in UpdateEquipped, which then ends it
 * through the inventory. LinkedObject has two uses, the spawned sidekick or the weapon's own item,
 * and with MovedWeapon it lets OnUnEquip undo what OnEquip did.
 */
#include "Components/ObjectComponent_GauntletGamePowerup.h"

// [SECTION] Power-up names
// [SECTION] Settings and item kinds
// [SECTION] Pick-up, equip, hold and un-equip
// [SECTION] Trigger
// [SECTION] Sidekick

#include "Components/GameComponent_GauntletGame.h"
#include "Components/ObjectComponent_GauntletFreeze.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_Perception.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/components/ObjectComponent_WeaponBase.h"
#include "framework/core/EnumText.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/Script.h"
#include "framework/core/World.h"
#include "framework/game/GameFramework.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsRay_SweptBox.h"
#include "framework/physics/PhysicsWorldBase.h"
#include "framework/physics/RayCastResult.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS(CObjectComponent_GauntletGamePowerup, &Class_CObjectComponent_InventoryItem)

// [SECTION] Power-up names

namespace
{
// Looked up by enum value, so the order must follow the enum. The names are also written to XML
// and built into template paths, so renaming one affects saved data and file lookups alike.
const CString PowerupNames[CEnumClass_EGauntletGamePowerup::NumValues] = {
    "Health0", "Health1",  "Health2",  "Health3",  "Health4",     "Health5",       "Gold1",
    "Nuke1",   "TripleShot", "Freeze", "SideKick", "WeaponLaser", "WeaponRockets", "WeaponFlameThrower"};

// A resource of another type comes out as null, the same as a failed load; the callers test for
// both at once.
CSmartPointer<CResourceObject_ObjectTemplate> LoadTemplate(const CString& path)
{
    return dynamic_cast<CResourceObject_ObjectTemplate*>(
        CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_ObjectTemplate, false));
}

// Accepts null, so the result of Holder() can be passed straight in.
CObjectComponent_ProjectileWeapon* ProjectileWeaponOf(const CWorldObjectBase* object)
{
    return object ? dynamic_cast<CObjectComponent_ProjectileWeapon*>(
                        object->GetObjectComponent(Class_CObjectComponent_ProjectileWeapon))
                  : nullptr;
}

CObjectComponent_WeaponBase* WeaponOf(const CWorldObjectBase* object)
{
    return object ? dynamic_cast<CObjectComponent_WeaponBase*>(
                        object->GetObjectComponent(Class_CObjectComponent_WeaponBase))
                  : nullptr;
}

// Null when there is no game, no physics system or no collision world; SpawnSidekick then takes
// its first candidate spot untested.
CPhysicsWorldBase* CollisionWorldOf(CWorld& world)
{
    CGameFramework* game = world.GetGame() ? world.GetGame() : CGameFramework::Game.Get();
    CGameComponent* found = nullptr;
    auto* system = game && game->GetGameComponent(&found, Class_CGameComponent_PhysicsSystem)
                       ? dynamic_cast<CGameComponent_PhysicsSystem*>(found)
                       : nullptr;
    return system ? system->GetWorld(world) : nullptr;
}
} // namespace

IMPLEMENT_ENUM_CLASS_NAMES(EGauntletGamePowerup, PowerupNames)

// [SECTION] Settings and item kinds

CObjectComponent_GauntletGamePowerup::CObjectComponent_GauntletGamePowerup(const CIndexedString& name)
    : CObjectComponent_InventoryItem(name)
{
    // Looked up once, at construction. An item made while there is no game or no such component
    // keeps a null pointer, and TriggerPowerup then shows no screen.
    if (CGameFramework* game = CGameFramework::Game.Get())
    {
        CGameComponent* found = nullptr;
        if (game->GetGameComponent(&found, Class_CGameComponent_GauntletGame))
            GameComponent = dynamic_cast<CGameComponent_GauntletGame*>(found);
    }
}

CObjectComponent_GauntletGamePowerup::~CObjectComponent_GauntletGamePowerup() = default;

void CObjectComponent_GauntletGamePowerup::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_InventoryItem::WriteToXML(element, full);
    element.setAttribute(CString("PowerupType"), CEnumClass_EGauntletGamePowerup::GetString(PowerupType));
    element.setAttribute(CString("Duration"), Duration);
}

void CObjectComponent_GauntletGamePowerup::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_InventoryItem::ReadFromXML(element);
    PowerupType = CEnumClass_EGauntletGamePowerup::GetEnumFromString(
        element.getStringAttribute("PowerupType", CString::EmptyString));
    // An absent attribute leaves the duration as it was.
    Duration = element.getFloatAttribute("Duration", Duration);
}

bool CObjectComponent_GauntletGamePowerup::IsInteractable(CWorldObjectBase*) const { return false; }

bool CObjectComponent_GauntletGamePowerup::IsWeapon() const
{
    return PowerupType == EGauntletGamePowerup_WeaponLaser || PowerupType == EGauntletGamePowerup_WeaponRockets ||
           PowerupType == EGauntletGamePowerup_WeaponFlameThrower;
}

bool CObjectComponent_GauntletGamePowerup::IsEquipable() const
{
    // Only the kinds listed are refused. Health2 to Health5, triple shot, the sidekick and the
    // weapons all fall under the default.
    switch (PowerupType)
    {
    case EGauntletGamePowerup_Health0:
    case EGauntletGamePowerup_Health1:
    case EGauntletGamePowerup_Gold1:
    case EGauntletGamePowerup_Nuke1:
    case EGauntletGamePowerup_Freeze:
        return false;
    default:
        return true;
    }
}

bool CObjectComponent_GauntletGamePowerup::ShouldForceAutoEquip() const
{
    // These are the two kinds whose timed effect is started by OnEquip and counted down only while
    // equipped.
    return PowerupType == EGauntletGamePowerup_TripleShot || PowerupType == EGauntletGamePowerup_SideKick;
}

bool CObjectComponent_GauntletGamePowerup::IsConsumable()
{
    // Nuke1 and Freeze are absent although they cannot be equipped either: TriggerPowerup takes
    // their item out of the world itself.
    return PowerupType == EGauntletGamePowerup_Health0 || PowerupType == EGauntletGamePowerup_Health1 ||
           PowerupType == EGauntletGamePowerup_Gold1;
}

CWorldObjectBase* CObjectComponent_GauntletGamePowerup::Holder() const
{
    // Null while no inventory has picked the item up.
    CObjectComponent_Inventory* inventory = GetPickingInventory();
    return inventory ? inventory->GetOwner() : nullptr;
}

// [SECTION] Pick-up, equip, hold and un-equip

CObjectComponent_WeaponBase* CObjectComponent_GauntletGamePowerup::MakePickupWeapon()
{
    CWorldObjectBase* item = GetOwner();
    // A WeaponLaser item loads "~/weapons/pickups/WeaponLaser.obx". The weapon found on that
    // instance is moved to the item, where OnEquip looks for it.
    CSmartPointer<CResourceObject_ObjectTemplate> pickup =
        LoadTemplate(CString("~/weapons/pickups/") + CEnumClass_EGauntletGamePowerup::GetString(PowerupType) + ".obx");
    if (!item || !pickup)
        return nullptr;
    // The instance only lends its weapon; it never enters a world.
    CSmartPointer<CObjectBase> instance = pickup->CreateObjectInstance(&Class_CWorldObjectBase);
    auto* carrier = dynamic_cast<CWorldObjectBase*>(instance.Get());
    // A strong reference, because between the removal from the carrier and the adding to the item
    // neither object holds the weapon.
    CSmartPointer<CObjectComponent_WeaponBase> weapon = WeaponOf(carrier);
    if (!weapon)
        return nullptr;
    carrier->RemoveObjectComponent(*weapon, true);
    item->AddObjectComponent(*weapon, true);
    return weapon.Get();
}

void CObjectComponent_GauntletGamePowerup::OnPickUp(CObjectComponent_Inventory* inventory)
{
    CObjectComponent_InventoryItem::OnPickUp(inventory);
    if (!inventory)
        return;
    // Indexed by PowerupType itself, so Health0 to Health5 must stay the first six enum values.
    // Health2 adds 40, turning 30 into 70; no upper limit is applied here.
    static const float HealthGain[] = {4.0f, 20.0f, 40.0f, 60.0f, 80.0f, 100.0f};
    if (PowerupType >= EGauntletGamePowerup_Health0 && PowerupType <= EGauntletGamePowerup_Health5)
    {
        CWorldObjectBase* holder = inventory->GetOwner();
        if (CObjectComponent_Health* health = holder ? holder->GetHealthComponent() : nullptr)
            health->SetHealth(health->GetHealth() + HealthGain[PowerupType]);
    }
    else if (PowerupType == EGauntletGamePowerup_Gold1)
    {
        // A balance still negative after the gain is raised to zero: -80 becomes -30 and then 0.
        inventory->Currency += 50;
        if (inventory->Currency < 0)
            inventory->Currency = 0;
    }
    else if (IsWeapon())
        MakePickupWeapon();
}

void CObjectComponent_GauntletGamePowerup::OnEquip(CObjectComponent_Inventory& inventory)
{
    CObjectComponent_InventoryItem::OnEquip(inventory);
    if (PowerupType == EGauntletGamePowerup_TripleShot)
        TriggerPowerup(inventory.GetOwner());
    else if (PowerupType == EGauntletGamePowerup_SideKick)
        SpawnSidekick();
    else if (IsWeapon())
    {
        CWorldObjectBase* item = GetOwner();
        CWorldObjectBase* holder = inventory.GetOwner();
        if (!item || !holder)
            return;
        // Held strongly for the move below, during which the weapon belongs to neither the item
        // nor the holder.
        CSmartPointer<CObjectComponent_WeaponBase> weapon = WeaponOf(item);
        // Remembers where the weapon has to go back to when the item is un-equipped.
        LinkedObject = item;
        if (!weapon)
        {
            // An item equipped without a weapon, for instance one that never went through a
            // pick-up, gets it here. This runs the whole pick-up again, the base part included.
            OnPickUp(&inventory);
            weapon = WeaponOf(item);
        }
        if (!weapon)
            return;
        item->RemoveObjectComponent(*weapon, true);
        holder->AddObjectComponent(*weapon, true);
        // From here on the weapon is no longer on the item, so this pointer is how OnUnEquip finds
        // it.
        MovedWeapon = weapon.Get();
    }
}

void CObjectComponent_GauntletGamePowerup::OnUnEquip(CObjectComponent_Inventory& inventory)
{
    CObjectComponent_InventoryItem::OnUnEquip(inventory);
    if (PowerupType == EGauntletGamePowerup_SideKick)
    {
        // The link is cleared before the removal, so whatever that call sets off sees no sidekick,
        // while the local reference keeps the object alive until the call is over.
        CSmartPointer<CWorldObjectBase> sidekick = LinkedObject.Get();
        LinkedObject = nullptr;
        if (sidekick && sidekick->GetWorld())
            sidekick->GetWorld()->RemoveObject(*sidekick, true, false);
    }
    else if (IsWeapon())
    {
        CWorldObjectBase* holder = inventory.GetOwner();
        CSmartPointer<CObjectComponent_WeaponBase> weapon = MovedWeapon.Get();
        MovedWeapon = nullptr;
        // The weapon goes back only if it is still on this holder; one that was destroyed or has
        // since moved to another owner is left alone.
        if (!holder || !weapon || weapon->GetOwner() != holder)
            return;
        holder->RemoveObjectComponent(*weapon, true);
        // If the item is gone the weapon is still taken off the holder, and is then released with
        // the local reference.
        if (CWorldObjectBase* item = LinkedObject.Get())
            item->AddObjectComponent(*weapon, true);
    }
}

void CObjectComponent_GauntletGamePowerup::UpdateEquipped(float dt)
{
    CObjectComponent_InventoryItem::UpdateEquipped(dt);
    if (PowerupType == EGauntletGamePowerup_TripleShot)
    {
        Timer -= dt;
        // Zero still counts as running: with a duration of 5 and frames of 0.5 the tenth leaves
        // exactly 0 and the eleventh ends the effect.
        if (Timer >= 0.0f)
            return;
        CObjectComponent_Inventory* inventory = GetPickingInventory();
        if (CObjectComponent_ProjectileWeapon* weapon = ProjectileWeaponOf(Holder()))
        {
            // Barrel 0 stays on, which brings the weapon back to a single shot.
            weapon->ActivateBarrel(1, false);
            weapon->ActivateBarrel(2, false);
        }
        // Left until last because dropping the item may end this component.
        if (inventory)
            inventory->RemoveItem(GetOwner());
    }
    else if (PowerupType == EGauntletGamePowerup_SideKick)
    {
        Timer -= dt;
        CObjectComponent_Inventory* inventory = GetPickingInventory();
        // Ending goes through the inventory, so that OnUnEquip removes the sidekick. If none was
        // spawned there is nothing to end, and the item stays equipped however far the timer has
        // run.
        if (Timer < 0.0f && LinkedObject.Get() && inventory && GetOwner())
            inventory->UnEquipItem(*GetOwner());
    }
}

// [SECTION] Trigger

void CObjectComponent_GauntletGamePowerup::SpawnExplosion()
{
    CWorldObjectBase* item = GetOwner();
    CWorld* world = item ? item->GetWorld() : nullptr;
    if (!world)
        return;
    // The name is lower-cased here, unlike in the weapon path: Nuke1 loads
    // "~/explosions/exp_nuke1.obx". A kind without such a template has no explosion, and the
    // trigger goes on.
    CSmartPointer<CResourceObject_ObjectTemplate> effect = LoadTemplate(
        CString("~/explosions/exp_") + CEnumClass_EGauntletGamePowerup::GetString(PowerupType).to_lower() + ".obx");
    CWorldObjectBase* explosion = effect ? CWorldObjectBase::CreateWorldObjectFromTemplate(effect.Get()) : nullptr;
    if (!explosion)
        return;
    explosion->SetTransient(true);
    // Read before the explosion joins the world, so the item is not needed once that call has run.
    const C3DVector centre = item->GetBounds().Centre;
    world->AddObject(*explosion, true);
    explosion->SetPosition(centre);
}

void CObjectComponent_GauntletGamePowerup::TriggerPowerup(CWorldObjectBase* target)
{
    // A script handler reached from here may end this item; what follows needs it.
    CWeakPointer<CObjectComponentBase> self(this);
    SpawnExplosion();
    if (!self.Get())
        return;
    switch (PowerupType)
    {
    case EGauntletGamePowerup_TripleShot:
        // Switches on barrels 0, 1 and 2; UpdateEquipped later switches off the last two. The
        // timer starts even if the target has no projectile weapon.
        if (CObjectComponent_ProjectileWeapon* weapon = ProjectileWeaponOf(target))
            for (unsigned int i = 0; i < 3; ++i)
                weapon->ActivateBarrel(i, true);
        Timer = Duration;
        break;
    case EGauntletGamePowerup_Freeze:
        if (target)
        {
            // The target is the one who uses the power-up: those frozen are the enemies in its
            // perception. Without a perception component nobody is frozen, yet the item is still
            // used up.
            if (auto* perception = dynamic_cast<CObjectComponent_Perception*>(
                    target->GetObjectComponent(Class_CObjectComponent_Perception)))
            {
                // Attaching activates the freeze at once, which may change the list; walk a copy.
                std::vector<CWeakPointer<CWorldObjectBase>> frozen;
                for (const CObjectComponent_Perception::CPerceivedObject& entry : perception->Enemies)
                    frozen.push_back(entry.Object);
                // Weak entries, so an enemy destroyed while an earlier one was being frozen is
                // passed over.
                for (const CWeakPointer<CWorldObjectBase>& enemy : frozen)
                    if (CWorldObjectBase* object = enemy.Get())
                        object->AddObjectComponent(
                            *new CObjectComponent_GauntletFreeze(Class_CObjectComponent_GraphicShape.GetUniqueObjectName()),
                            true);
            }
            // Attaching the freezes may have ended this item, so it is checked again before its
            // owner is read.
            if (CWorldObjectBase* item = self.Get() ? GetOwner() : nullptr)
                if (CWorld* world = item->GetWorld())
                    world->RemoveObject(*item, true, true);
        }
        break;
    case EGauntletGamePowerup_Nuke1:
        // The explosion was already spawned above and the target is not looked at, so only the
        // item's removal is left.
        if (CWorldObjectBase* item = GetOwner())
            if (CWorld* world = item->GetWorld())
                world->RemoveObject(*item, true, true);
        break;
    default:
        break;
    }
    // Taking the item out of the world may have destroyed this component, and the lines below read
    // its members.
    if (!self.Get())
        return;
    CGameComponent_GauntletGame* game = GameComponent.Get();
    CUIScreen* screen = game ? game->GetPowerupScreen(PowerupType) : nullptr;
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    if (screen && ui)
        ui->ShowScreen(*screen, CString("powerup"), -1, false);
}

int CObjectComponent_GauntletGamePowerup::ScriptTriggerPowerup(CScript* script)
{
    // The target may be null: a nuke ignores it, while a freeze without one affects nobody and
    // leaves its item in the world.
    CWorldObjectBase* object = script->GetWorldObjectArgument(0, false, nullptr);
    CWorldObjectBase* target = script->GetWorldObjectArgument(1, true, nullptr);
    auto* powerup = object ? dynamic_cast<CObjectComponent_GauntletGamePowerup*>(
                                 object->GetObjectComponent(Class_CObjectComponent_GauntletGamePowerup))
                           : nullptr;
    if (powerup)
    {
        // The item leaves its world when it is used up; held until the trigger has returned.
        CSmartPointer<CWorldObjectBase> hold(object);
        powerup->TriggerPowerup(target);
    }
    return 0;
}

// [SECTION] Sidekick

void CObjectComponent_GauntletGamePowerup::SpawnSidekick()
{
    CWorldObjectBase* item = GetOwner();
    CWorld* world = item ? item->GetWorld() : nullptr;
    if (!world)
        return;
    CSmartPointer<CResourceObject_ObjectTemplate> sidekickTemplate =
        LoadTemplate(CString("~/characters/templates/sf_sidekick1.obx"));
    if (!sidekickTemplate)
        return;
    CSmartPointer<CObjectBase> made = sidekickTemplate->CreateObjectInstance(&Class_CWorldObjectBase);
    CSmartPointer<CWorldObjectBase> sidekick = dynamic_cast<CWorldObjectBase*>(made.Get());
    if (!sidekick)
        return;
    const CObjectComponent_Physics* body = sidekick->GetPhysicsComponent();
    // Half the body's width, used for all three axes, so the space tested is a cube. Without a
    // body it is 100 units on a side.
    const float half = body ? body->GetBounds().Size.X * 0.5f : 50.0f;
    CPhysicsWorldBase* collision = CollisionWorldOf(*world);
    const C3DVector p = item->GetPosition();
    const float twoPi = 6.2831853f;
    for (int ring = 1; ring <= MaxSidekickRings; ++ring)
    {
        // Radius and number of candidates grow together, so neighbours stay about 63 units apart
        // on every ring: ring 1 has 10 spots at radius 100, ring 2 has 20 at radius 200, one every
        // 18 degrees.
        const float radius = 100.0f * static_cast<float>(ring);
        // radius / 10 candidates, the first at angle 0.
        const int candidates = ring * 10;
        for (int k = 0; k < candidates; ++k)
        {
            const float a = twoPi * static_cast<float>(k) / static_cast<float>(candidates);
            const C3DVector c = p + C3DVector(radius * std::cos(a), radius * std::sin(a), 0.0f);
            CRayCastResult result;
            bool hit = false;
            if (collision)
            {
                // Sweeps the cube from 50 units above the spot down to it, which finds raised
                // ground or an obstacle on the way.
                CPhysicsRay_SweptBox sweep(c + C3DVector(0.0f, 0.0f, 50.0f), c, C3DVector(half, half, half),
                                           CPhysicsRayBase::DefaultFlags);
                hit = collision->RayCast(sweep, result);
            }
            const float fraction = hit ? result.HitTime : 1.0f;
            // A hit right at the start means the cube is already blocked at the top, so the next
            // candidate is tried.
            if (hit && fraction < 0.001f)
                continue;
            sidekick->SetTransient(true);
            // The sidekick is raised to where the sweep stopped, plus half its size. A hit at 0.6
            // with half 25 gives 25 + 0.4 * 50 = 45 above the spot; no hit gives just 25.
            sidekick->SetPositionAndRotation(C3DVector(c.X, c.Y, c.Z + half + (1.0f - fraction) * 50.0f),
                                             item->GetRotation());
            world->AddObject(*sidekick, true);
            // Linking and timing start only once a spot is found; UpdateEquipped needs the link to
            // end the effect and OnUnEquip needs it to remove the sidekick.
            LinkedObject = sidekick.Get();
            Timer = Duration;
            return;
        }
    }
    // Reached when each candidate was blocked. The unused instance is released with its local
    // references, and LinkedObject and Timer stay untouched.
    CLogOutput::Printf("WARNING: CObjectComponent_GauntletGamePowerup: no free spot for the sidekick within %d rings "
                       "of '%s'; none is spawned\n",
                       MaxSidekickRings, item->GetName().GetString().c_str());
}
