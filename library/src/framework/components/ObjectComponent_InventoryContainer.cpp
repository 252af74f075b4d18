/*
 * Spills the owner's inventory in a ring around it once its opening action ends. An interaction
 * starts the action and registers this component as its listener; the end callback unregisters and
 * drops the items. OpenAction links the two halves, so only the end of the latest action counts.
 * Items leave through the inventory's own removal, which lets its listeners hear of them.
 */
#include "framework/components/ObjectComponent_InventoryContainer.h"

#include "framework/AI/WorldObjectAction_PlayAnimation.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/RandomFraction.h"

#include <cmath>
#include <cstdlib>

// The class record is built by the central registration unit.

namespace
{
const float TwoPi = 6.28318530718f;

CObjectComponent_Inventory* InventoryOf(const CWorldObjectBase& object)
{
    std::vector<CObjectComponent_Inventory*> found;
    object.GetComponentsOfType(found);
    return found.empty() ? nullptr : found[0];
}
} // namespace

CObjectComponent_InventoryContainer::~CObjectComponent_InventoryContainer()
{
    // The action may outlive this component and must not call back into a destroyed listener.
    if (CWorldObjectAction* action = OpenAction.Get())
        action->UnregisterActionEventListener(*this);
}

void CObjectComponent_InventoryContainer::BeginInteraction(CWorldObjectBase* interactor)
{
    CWeakPointer<CObjectComponentBase> self(this);
    CObjectComponent_PlayerInteraction::BeginInteraction(interactor);
    // The script or a listener of the interaction may have removed this component.
    if (!self.Get())
        return;
    CWorldObjectBase* owner = GetOwner();
    CObjectComponent_ActionManager* manager = owner ? owner->GetActionManagerComponent() : nullptr;
    if (!manager)
        return;
    // Interacting again detaches the earlier action, so its end no longer drops anything.
    if (CWorldObjectAction* previous = OpenAction.Get())
        previous->UnregisterActionEventListener(*this);
    CSmartPointer<CWorldObjectAction> action(
        new CWorldObjectAction_PlayAnimation(*owner, CString("open"), false, 0.1f, -1.0f, true, true));
    OpenAction = action.Get();
    // A result of 0 leaves the listener unregistered, so that action drops nothing.
    if (manager->StartAction(*action) != 0)
        action->RegisterActionEventListener(*this);
}

CString CObjectComponent_InventoryContainer::GetInteractionDescription(CWorldObjectBase* interactor) const
{
    (void)interactor;
    return CString("Open");
}

void CObjectComponent_InventoryContainer::OnActionEnd(CWorldObjectAction& action)
{
    if (&action != OpenAction.Get())
        return;
    // Done before dropping, whose notifications may destroy this component; no member is touched
    // afterwards.
    action.UnregisterActionEventListener(*this);
    DropInventory();
}

void CObjectComponent_InventoryContainer::DropInventory()
{
    CWorldObjectBase* owner = GetOwner();
    CObjectComponent_Inventory* inventory = owner ? InventoryOf(*owner) : nullptr;
    if (!inventory)
        return;
    // Held: removing an item tells the inventory's listeners, which may take the container apart.
    CWeakPointer<CObjectComponent_Inventory> heldInventory(inventory);
    CWeakPointer<CWorldObjectBase> heldOwner(owner);
    // Taken once, because the list shrinks with each removal while the spacing must stay even.
    // Four items sit a quarter turn apart, from a random starting angle.
    const unsigned int count = inventory->GetNumItems();
    if (count == 0)
        return;
    const float step = TwoPi / static_cast<float>(count);
    const float start = ::RandomFraction() * TwoPi;
    for (unsigned int i = 0; i < count; ++i)
    {
        inventory = heldInventory.Get();
        owner = heldOwner.Get();
        if (!inventory || !owner)
            return;
        // The next item moves up to index 0 after each removal. This reference keeps the item
        // alive once the list has let go.
        CSmartPointer<CWorldObjectBase> item(inventory->GetItem(0));
        if (!item)
            continue;
        if (!item->GetWorld() && owner->GetWorld())
            owner->GetWorld()->AddObject(*item, true);
        float distance = 150.0f;
        if (CObjectComponent_Physics* own = owner->GetPhysicsComponent())
        {
            const CObjectComponent_Physics* itemPhysics = item->GetPhysicsComponent();
            // Sizes of 40 and 80 give 120; an item without physics counts as 100, giving 180.
            distance = (itemPhysics ? itemPhysics->GetBounds().Size.X : 100.0f) + own->GetBounds().Size.X;
        }
        const C3DVector direction = CEulerRotation(start + static_cast<float>(i) * step, 0.0f, 0.0f).ForwardVector();
        const C3DVector offset = direction * distance;
        item->SetPosition(owner->GetPosition() + offset);
        if (CObjectComponent_Physics* itemPhysics = item->GetPhysicsComponent())
        {
            const float lengthSquared = offset.X * offset.X + offset.Y * offset.Y + offset.Z * offset.Z;
            // Two zero sizes make the offset zero, and dividing by its length would fail; the item
            // then moves along Z only.
            const C3DVector unit = lengthSquared < 1e-8f ? C3DVector(0.0f, 0.0f, 0.0f) : offset / std::sqrt(lengthSquared);
            // That is 100 along the offset plus 500 along Z.
            itemPhysics->SetVelocity((unit + C3DVector(0.0f, 0.0f, 5.0f)) * 100.0f);
        }
        // The suffix matters: a plain 0 would be ambiguous between the index and pointer
        // overloads.
        inventory->RemoveItem(0u);
    }
}
