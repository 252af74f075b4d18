#include "Components/ObjectComponent_RacerPowerup.h"

#include "Components/GameComponent_CheckPointRace.h"
#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "framework/UI/UIManager.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_SimplePhysics.h"
#include "framework/core/World.h"
#include "framework/game/GameFramework.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsRay_Line3D.h"
#include "framework/physics/PhysicsWorldBase.h"
#include "framework/physics/RayCastResult.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(CObjectComponent_RacerPowerup, &Class_CObjectComponent_InventoryItem)

namespace
{
CResourceObject_ObjectTemplate* ReadTemplate(const CXmlElement& element)
{
    return CResourceObject_ObjectTemplate::LoadFromPath(element.getStringAttribute("resource", CString::EmptyString));
}

void WriteTemplate(CXmlElement& element, const char* tag, const CResourceObject_ObjectTemplate* objectTemplate)
{
    auto* child = new CXmlElement(CString(tag));
    child->setAttribute(CString("resource"),
                        (objectTemplate ? objectTemplate->GetFileSource() : CFile::NonExistant).GetRelativePathName(false));
    element.addChildElement(child);
}

// Local +X turned by the object's rotation.
C3DVector ForwardOf(const CWorldObjectBase& object)
{
    return object.GetRotation().RotateVector(C3DVector(1.0f, 0.0f, 0.0f));
}
} // namespace

CObjectComponent_RacerPowerup::CObjectComponent_RacerPowerup(const CIndexedString& name)
    : CObjectComponent_InventoryItem(name)
{
}

CObjectComponent_RacerPowerup::~CObjectComponent_RacerPowerup() = default;

void CObjectComponent_RacerPowerup::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_InventoryItem::ReadFromXML(element);
    Type = CEnumClass_ERaceGamePowerup::GetEnumFromString(
        element.getStringAttribute("type", CEnumClass_ERaceGamePowerup::GetString(Type)));
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("UIScreen"))
            UIScreenTemplate = ReadTemplate(*child);
        else if (child->hasTagName("WorldObject"))
            WorldObjectTemplate = ReadTemplate(*child);
    }
}

void CObjectComponent_RacerPowerup::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_InventoryItem::WriteToXML(element, full);
    element.setAttribute(CString("type"), CEnumClass_ERaceGamePowerup::GetString(Type));
    WriteTemplate(element, "UIScreen", UIScreenTemplate.Get());
    WriteTemplate(element, "WorldObject", WorldObjectTemplate.Get());
}

void CObjectComponent_RacerPowerup::SetUIScreenTemplate(CResourceObject_ObjectTemplate* screen)
{
    UIScreenTemplate = screen;
}

void CObjectComponent_RacerPowerup::SetWorldObjectTemplate(CResourceObject_ObjectTemplate* object)
{
    WorldObjectTemplate = object;
}

void CObjectComponent_RacerPowerup::OnPickUp(CObjectComponent_Inventory*)
{
    if (Type == ERaceGamePowerup_Turbo)
        Charges = TurboCharges;
    else if (Type == ERaceGamePowerup_Mine)
        Charges = MineCharges;
}

void CObjectComponent_RacerPowerup::OnEquip(CObjectComponent_Inventory& inventory)
{
    CObjectComponent_InventoryItem::OnEquip(inventory);
    if (Type == ERaceGamePowerup_Mine)
        --Charges;
}

CWorldObjectBase* CObjectComponent_RacerPowerup::GetHolder() const
{
    const CObjectComponent_Inventory* inventory = GetPickingInventory();
    return inventory ? inventory->GetOwner() : nullptr;
}

void CObjectComponent_RacerPowerup::ActivatePowerup()
{
    if (Type == ERaceGamePowerup_Turbo)
    {
        if (!(EffectTimer > 0.0f))
            EffectTimer = TurboTime;
    }
    else if (Type == ERaceGamePowerup_Mine && WorldObjectTemplate)
    {
        if (CWorldObjectBase* holder = GetHolder())
        {
            const CWeakPointer<CObjectComponent_RacerPowerup> self(this);
            DropMine(*holder);
            if (!self)
                return;
        }
    }
    ShowUIScreen();
}

void CObjectComponent_RacerPowerup::DropMine(CWorldObjectBase& holder)
{
    CWorld* world = holder.GetWorld();
    if (!world)
        return;
    CWorldObjectBase* made = CWorldObjectBase::CreateWorldObjectFromTemplate(WorldObjectTemplate.Get());
    if (!made)
        return;
    // Taken in before anything else: the world's activation reaches the mine's components and scripts, which may end
    // the mine, the car or this power-up.
    const CWeakPointer<CObjectComponent_RacerPowerup> self(this);
    const CWeakPointer<CWorldObjectBase> holderAlive(&holder);
    const CWeakPointer<CWorldObjectBase> mine(made);
    world->AddObject(*made, true);
    if (!self || !holderAlive || !mine)
        return;
    auto* physics = dynamic_cast<CObjectComponent_SimplePhysics*>(mine->GetPhysicsComponent());
    if (!physics)
        return;
    // The distance goes by the mine's own speed, which is none yet: a mine always lands the same way ahead.
    const float ahead = std::max(2.0f * physics->GetCurrentVelocity().GetMagnitude(), MineDropDistance);
    mine->SetPosition(holder.GetPosition() + ForwardOf(holder) * ahead);
    physics->SetAffectedByGravity(true);
    physics->SetVelocity(C3DVector(0.0f, 0.0f, MineToss));
    // The mover's gravity step goes on from the measured vertical speed, not the desired one: the toss itself is a
    // push at the next step.
    physics->ApplyInstanateousForce(C3DVector(0.0f, 0.0f, MineToss));
    physics->SetCollideWithWorld(false);
    DroppedObject = mine.Get();
    DropHeight = holder.GetPosition().Z;
    EffectTimer = MineArmTime;
}

void CObjectComponent_RacerPowerup::LandMine(CWorldObjectBase& mine) const
{
    // Falling for a second without meeting the world, a mine ends up far below the ground it was dropped on, where no
    // car could ever reach it: what lies between the drop's height and the mine takes it instead.
    const C3DVector at = mine.GetPosition();
    const CPhysicsWorldBase* world = CGameComponent_PhysicsSystem::FindWorld(mine.GetWorld());
    if (!world || !(at.Z < DropHeight))
        return;
    const C3DVector above(at.X, at.Y, DropHeight + MineToss);
    CPhysicsRay_Line3D ray(above, at);
    CRayCastResult hit;
    if (world->RayCast(ray, hit) && hit.HitTime < 1.0f)
        mine.SetPosition(above + (at - above) * hit.HitTime);
}

void CObjectComponent_RacerPowerup::ShowUIScreen()
{
    const CObjectComponent_Inventory* inventory = GetPickingInventory();
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    if (!inventory || !inventory->GetOwner() || !UIScreenTemplate || !ui ||
        !CGameFramework::StaticGetGameComponent<CGameComponent_CheckPointRace>(Class_CGameComponent_CheckPointRace))
        return;
    if (!UIScreen)
        UIScreen = CUIManager::NewScreenFromTemplate(UIScreenTemplate.Get(), Class_CUIScreen);
    if (CUIScreen* screen = UIScreen.Get())
        ui->ShowScreen(*screen, CString::EmptyString, -1, false);
}

void CObjectComponent_RacerPowerup::CloseUIScreen()
{
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    if (CUIScreen* screen = UIScreen.Get())
        if (ui)
            ui->CloseScreen(*screen);
}

void CObjectComponent_RacerPowerup::UpdateEquipped(float dt)
{
    CObjectComponent_Inventory* inventory = GetPickingInventory();
    if (!inventory || !(EffectTimer > 0.0f))
        return;
    // Closing the screen reaches the UI's listeners, which may end the car, the inventory or this power-up.
    const CWeakPointer<CObjectComponent_RacerPowerup> self(this);
    const CWeakPointer<CObjectComponentBase> inventoryAlive(inventory);
    if (Type == ERaceGamePowerup_Turbo)
    {
        const CWorldObjectBase* holder = inventory->GetOwner();
        if (holder)
            if (auto* car = dynamic_cast<CObjectComponent_WheeledVehiclePhysics*>(holder->GetPhysicsComponent()))
                car->ApplyInstanateousForce(ForwardOf(*holder) * (TurboPush * dt));
        EffectTimer -= dt;
        if (!(EffectTimer < 0.0f))
            return;
        CloseUIScreen();
        if (!self || !inventoryAlive)
            return;
        Charges = 0;
        // The inventory lets go of the power-up's object, which ends this component: nothing after this.
        inventory->RemoveItem(GetOwner());
        return;
    }

    // A mine dropped: the timer only runs after a drop. It goes live even if the mine has gone meanwhile, so the
    // power-up never stays stuck in its slot.
    EffectTimer -= dt;
    if (!(EffectTimer < 0.0f))
        return;
    if (CWorldObjectBase* mine = DroppedObject.Get())
        if (auto* physics = dynamic_cast<CObjectComponent_SimplePhysics*>(mine->GetPhysicsComponent()))
        {
            LandMine(*mine);
            physics->SetCollideWithWorld(true);
        }
    CloseUIScreen();
    if (!self || !inventoryAlive)
        return;
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    if (Charges > 0)
        inventory->UnEquipItem(*owner);
    else
        inventory->RemoveItem(owner);
}
