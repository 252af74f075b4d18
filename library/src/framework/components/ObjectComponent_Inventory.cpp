/*
 * Keeps the world objects a carrier holds and the slots in which some of them are equipped. The
 * carried list holds its objects strongly while a slot only watches its item, so a slot reads as
 * empty once its object is gone. A pick-up goes through listing, notification and equipping; a
 * removal unequips first, then erases the entry, then notifies. Item handlers and listeners called
 * on the way may destroy objects or this component, which is why weak pointers are tested again
 * after such calls. Updates then place the equipped objects at a socket of the carrier's mesh or
 * at the carrier itself.
 */
#include "framework/components/ObjectComponent_Inventory.h"

#include "framework/components/ObjectComponent_InventoryItem.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_SimplePhysics.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/core/ClassManager.h"
#include "framework/core/LogOutput.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"
#include "framework/math/Matrix.h"
#include "framework/math/Quaternion.h"
#include "framework/physics/PhysicsElementBase.h"

#include <algorithm>
#include <memory>

// The class record is built by the central registration unit.

namespace
{
// Null for a null object as well as for one without an item component, so callers need a single
// test.
CObjectComponent_InventoryItem* ItemComponentOf(const CWorldObjectBase* item)
{
    return item ? dynamic_cast<CObjectComponent_InventoryItem*>(
                      item->GetObjectComponent(Class_CObjectComponent_InventoryItem))
                : nullptr;
}

// Slot indices come from data; a byte's worth is plenty and keeps a bad file from asking for a huge list.
const int MaxEquipSlotIndex = 255;
} // namespace

CObjectComponent_Inventory::CObjectComponent_Inventory(const CIndexedString& name) : CObjectComponentBase(name)
{
}

// Items are let go of without telling the listeners.
CObjectComponent_Inventory::~CObjectComponent_Inventory() = default;

template <class F>
void CObjectComponent_Inventory::TellListeners(F fn)
{
    // A listener may unregister itself or others: the length is read again after each call.
    CWeakPointer<CObjectComponentBase> self(this);
    // The weak pointer is tested before the list is touched, since the last call may have
    // destroyed both. An index also survives a listener registering another one, which may
    // reallocate the vector and would break an iterator.
    for (size_t i = 0; self.Get() && i < Listeners.size(); ++i)
        fn(*Listeners[i]);
}

// [SECTION] XML

void CObjectComponent_Inventory::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    // The current value serves as the default, so an element without the attribute leaves the
    // setting alone.
    AutoEquip = element.getBoolAttribute("auto_equip", AutoEquip);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("EquipSlot"))
        {
            const int index = child->getIntAttribute("index", 0);
            if (index < 0 || index > MaxEquipSlotIndex)
            {
                CLogOutput::Printf("WARNING: Inventory '%s': equip slot index %d ignored.\n",
                                   GetName().GetString().c_str(), index);
                continue;
            }
            // Slots may come in any order. Index 4 on an empty list makes five slots, and 0 to 3
            // stay at their defaults until elements of their own fill them.
            if (static_cast<size_t>(index) >= EquipSlots.size())
                EquipSlots.resize(static_cast<size_t>(index) + 1);
            // Taken after the resize, which may move the slots. A repeated index overwrites the
            // name, socket and hidden flag read earlier.
            CEquipSlot& slot = EquipSlots[static_cast<size_t>(index)];
            slot.Name = CIndexedString(child->getStringAttribute("name", CString::EmptyString), CIndexedString::NoNumber);
            slot.Hidden = child->getBoolAttribute("hidden", false);
            slot.Socket =
                CIndexedString(child->getStringAttribute("socket", CString::EmptyString), CIndexedString::NoNumber);
        }
        else if (child->hasTagName("Items"))
        {
            for (const CXmlElement* entry = child->getFirstChild(); entry; entry = entry->getNextElement())
            {
                if (!entry->hasTagName("object"))
                    continue;
                const CString className = entry->getStringAttribute("class", CString::EmptyString);
                // Decided by the record first: a class that is no world object is never made.
                if (!CClass::GetClassManager()->FindClass(className, &Class_CWorldObjectBase))
                    continue;
                // Owned here until the cast has succeeded, so an object of the wrong kind is
                // deleted on the way out of this pass.
                std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName(className));
                auto* object = dynamic_cast<CWorldObjectBase*>(made.get());
                if (!object)
                    continue;
                // Without its name the item keeps the fresh one it was made with, so two copies never share one.
                CXmlElement copy(*entry);
                copy.removeAttribute(CString("name"));
                // The smart pointer takes hold before the unique_ptr lets go, so the object has an
                // owner throughout. Once this one goes out of scope, the entry made by AddItem
                // keeps the object alive.
                CSmartPointer<CWorldObjectBase> held(object);
                made.release();
                object->ReadFromXML(copy);
                AddItem(*object);
            }
        }
    }
}

// Which item sits in which slot is not written. Reading lists the items again through AddItem, so
// they come back carried but not equipped, and no listener hears of them.
void CObjectComponent_Inventory::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    element.setAttribute(CString("auto_equip"), AutoEquip);
    for (size_t i = 0; i < EquipSlots.size(); ++i)
    {
        auto* slot = new CXmlElement(CString("EquipSlot"));
        // The position is stored explicitly, so that reading puts the slot back under the same
        // index.
        slot->setAttribute(CString("index"), static_cast<int>(i));
        slot->setAttribute("name", EquipSlots[i].Name.GetString());
        slot->setAttribute("socket", EquipSlots[i].Socket.GetString());
        slot->setAttribute(CString("hidden"), EquipSlots[i].Hidden);
        element.addChildElement(slot);
    }
    auto* items = new CXmlElement(CString("Items"));
    for (const CSmartPointer<CWorldObjectBase>& item : Items)
    {
        if (!item)
            continue;
        auto* object = new CXmlElement(CString("object"));
        item->WriteToXML(*object, full);
        items->addChildElement(object);
    }
    element.addChildElement(items);
}

// [SECTION] Items

void CObjectComponent_Inventory::AddItem(CWorldObjectBase& item)
{
    // Holding its own owner would keep the object alive for ever.
    if (&item == GetOwner() || IsItemInInventory(item))
        return;
    // A strong reference: the object lives at least as long as it is listed, even after it has
    // left the world.
    Items.emplace_back(&item);
}

void CObjectComponent_Inventory::PickupItem(CWorldObjectBase& object)
{
    // Watched, not held (an object nobody owns yet must not die here): a listener or an item's own handler may end
    // the object or remove this component.
    CWeakPointer<CWorldObjectBase> alive(&object);
    CWeakPointer<CObjectComponentBase> self(this);
    // The components are collected before any handler runs, then watched weakly, because a handler
    // may remove components of the object while the loop is still going over them.
    std::vector<CObjectComponent_InventoryItem*> found;
    object.GetComponentsOfType(found);
    std::vector<CWeakPointer<CObjectComponent_InventoryItem>> items(found.begin(), found.end());
    for (const CWeakPointer<CObjectComponent_InventoryItem>& weak : items)
    {
        CObjectComponent_InventoryItem* item = weak.Get();
        if (!self.Get() || !alive.Get())
            return;
        if (!item || item->IsPendingRemoval())
            continue;
        // Consumables are never listed or equipped here; they get the pick-up call and the
        // notification, then leave the world.
        const bool consumable = item->IsConsumable();
        if (!consumable)
            AddItem(object);
        item->SetPickedUp(this);
        TellListeners([&](CInventoryEventListener& listener) {
            if (CObjectComponent_InventoryItem* still = weak.Get())
                listener.OnItemPickup(*still, *this);
        });
        if (!self.Get() || !weak.Get() || !alive.Get())
            return;
        const int slot = GetEquipSlotByName(item->EquipSlot);
        // EquipItem comes after the other conditions because it changes state. With AutoEquip off,
        // an equipable item that forces it still goes into its slot. If that slot is hidden, the
        // item is equipped all the same, but the result is false and the object leaves the world
        // below.
        const bool stays = !consumable && (AutoEquip || item->ShouldForceAutoEquip()) && item->IsEquipable() &&
                           slot != -1 && EquipItem(static_cast<unsigned int>(slot), object, false) &&
                           !EquipSlots[static_cast<size_t>(slot)].Hidden;
        if (!self.Get() || !alive.Get())
            return;
        if (!stays)
            if (CWorld* world = object.GetWorld())
                world->RemoveObject(object, true, true);
    }
}

void CObjectComponent_Inventory::RemoveItem(unsigned int index)
{
    // Forwards to the virtual overload below, so a subclass that overrides only that one sees
    // removals by index too.
    if (index < Items.size())
        RemoveItem(Items[index].Get());
}

void CObjectComponent_Inventory::RemoveItem(CWorldObjectBase* item)
{
    if (!item)
        return;
    // Kept alive until the listeners have heard of it.
    CSmartPointer<CWorldObjectBase> keep(item);
    // Comes before the erase, so the unequip handlers still find the item in the carried list.
    UnEquipItem(*item);
    // Searched only now, since the handlers run by unequipping may have changed the list and made
    // an earlier iterator invalid.
    auto found = std::find_if(Items.begin(), Items.end(),
                              [&](const CSmartPointer<CWorldObjectBase>& entry) { return entry.Get() == item; });
    if (found == Items.end())
        return;
    Items.erase(found);
    // Sent after the erase, so listeners see the inventory without the item. An object that has no
    // item component leaves without a notification.
    if (CObjectComponent_InventoryItem* component = ItemComponentOf(item))
        TellListeners([&](CInventoryEventListener& listener) { listener.OnItemRemoved(*component, *this); });
}

CWorldObjectBase* CObjectComponent_Inventory::GetItem(unsigned int index) const
{
    return index < Items.size() ? Items[index].Get() : nullptr;
}

CObjectComponent_InventoryItem* CObjectComponent_Inventory::GetItemInventoryComponent(unsigned int index) const
{
    return ItemComponentOf(GetItem(index));
}

bool CObjectComponent_Inventory::IsItemInInventory(const CWorldObjectBase& item) const
{
    for (const CSmartPointer<CWorldObjectBase>& entry : Items)
        if (entry.Get() == &item)
            return true;
    return false;
}

CWorldObjectBase* CObjectComponent_Inventory::GetNamedItem(const CString& name) const
{
    for (const CSmartPointer<CWorldObjectBase>& entry : Items)
    {
        CObjectComponent_InventoryItem* item = ItemComponentOf(entry.Get());
        // The first match in list order wins, so of two items with the same name the one added
        // earlier is returned.
        if (item && item->InventoryName.compare(name, true) == 0)
            return entry.Get();
    }
    return nullptr;
}

bool CObjectComponent_Inventory::IsNamedItemInInventory(const CString& name) const
{
    for (const CSmartPointer<CWorldObjectBase>& entry : Items)
    {
        CObjectComponent_InventoryItem* item = ItemComponentOf(entry.Get());
        // Case counts here: with "Key" listed, asking for "key" gives false, although GetNamedItem
        // would find it.
        if (item && item->InventoryName == name)
            return true;
    }
    return false;
}

unsigned int CObjectComponent_Inventory::CountNamedItemsInInventory(const CString& name) const
{
    unsigned int count = 0;
    for (const CSmartPointer<CWorldObjectBase>& entry : Items)
    {
        CObjectComponent_InventoryItem* item = ItemComponentOf(entry.Get());
        // Counts entries, not distinct names: with Key, Key and Rope listed, "Key" gives 2 and an
        // empty name gives 3.
        if (item && (name.empty() || item->InventoryName == name))
            ++count;
    }
    return count;
}

// [SECTION] Equip slots

void CObjectComponent_Inventory::AddEquipSlot(const CIndexedString& name, const CIndexedString& socket, bool hidden)
{
    CEquipSlot slot;
    slot.Name = name;
    slot.Socket = socket;
    slot.Hidden = hidden;
    // Names are not checked for duplicates; a lookup by name finds the lowest index. Appending may
    // move the slots, so pointers from GetEquipSlot do not outlast it.
    EquipSlots.push_back(slot);
}

int CObjectComponent_Inventory::GetEquipSlotByName(const CIndexedString& name) const
{
    for (size_t i = 0; i < EquipSlots.size(); ++i)
        if (EquipSlots[i].Name == name)
            return static_cast<int>(i);
    return -1;
}

bool CObjectComponent_Inventory::EquipItem(unsigned int slot, CWorldObjectBase& object, bool force)
{
    if (slot >= EquipSlots.size())
        return false;
    CObjectComponent_InventoryItem* item = ItemComponentOf(&object);
    // Forcing waives the equipable test, but not the need for an item component.
    if (!item || (!force && !item->IsEquipable()))
        return true;
    CWeakPointer<CWorldObjectBase> alive(&object);
    CWeakPointer<CObjectComponentBase> self(this);
    CWeakPointer<CObjectComponent_InventoryItem> weak(item);
    // Empties the slot first, so its previous item gets its unequip handler and notification.
    // Those may destroy anything involved, hence the checks that follow.
    UnEquipItem(slot);
    if (!self.Get() || !weak.Get() || !alive.Get() || slot >= EquipSlots.size())
        return false;
    // Bound only after the unequip handlers have run, since a slot added by one of them could have
    // moved the vector's elements.
    CEquipSlot& entry = EquipSlots[slot];
    entry.Item = &object;
    entry.BlockingBeforeEquip = false;
    // Carried items neither block nor fall; unequipping does not give either back.
    CObjectComponent_Physics* physics = object.GetPhysicsComponent();
    if (CPhysicsElementBase* element = physics ? physics->GetPhysicsElement() : nullptr)
    {
        // Must be read before the flag is cleared on the next line. Without a physics element the
        // recorded value stays false.
        entry.BlockingBeforeEquip = element->IsBlocking();
        element->SetFlag(CPhysicsElementBase::Flag_Blocking, false);
        if (dynamic_cast<CObjectComponent_SimplePhysics*>(physics))
            physics->SetAffectedByGravity(false);
    }
    // The slot is already filled at this point, so the handler and the listeners can look the item
    // up as equipped.
    item->OnEquip(*this);
    TellListeners([&](CInventoryEventListener& listener) {
        if (CObjectComponent_InventoryItem* still = weak.Get())
            listener.OnItemEquipped(*still, *this);
    });
    return true;
}

void CObjectComponent_Inventory::UnEquipItem(unsigned int slot)
{
    if (slot >= EquipSlots.size())
        return;
    CWeakPointer<CWorldObjectBase> object(EquipSlots[slot].Item.Get());
    if (!object.Get())
        return;
    CWeakPointer<CObjectComponentBase> self(this);
    if (CObjectComponent_InventoryItem* item = ItemComponentOf(object.Get()))
    {
        CWeakPointer<CObjectComponent_InventoryItem> weak(item);
        // The item is still in its slot while its handler and the listeners run, so they can ask
        // which slot it is leaving.
        item->OnUnEquip(*this);
        TellListeners([&](CInventoryEventListener& listener) {
            if (CObjectComponent_InventoryItem* still = weak.Get())
                listener.OnItemUnEquipped(*still, *this);
        });
    }
    // Cleared last, and only if the component and the slot are still there. The object stays in
    // the carried list.
    if (self.Get() && slot < EquipSlots.size())
        EquipSlots[slot].Item = nullptr;
}

void CObjectComponent_Inventory::UnEquipItem(CWorldObjectBase& item)
{
    // Only the lowest slot holding the item is emptied; an item in no slot is left alone without a
    // notification.
    const unsigned int slot = GetEquippedItemSlot(item);
    if (slot != static_cast<unsigned int>(-1))
        UnEquipItem(slot);
}

unsigned int CObjectComponent_Inventory::GetEquippedItemSlot(const CWorldObjectBase& item) const
{
    for (size_t i = 0; i < EquipSlots.size(); ++i)
        if (EquipSlots[i].Item.Get() == &item)
            return static_cast<unsigned int>(i);
    return static_cast<unsigned int>(-1);
}

bool CObjectComponent_Inventory::IsItemEquipped(const CWorldObjectBase& item) const
{
    return GetEquippedItemSlot(item) != static_cast<unsigned int>(-1);
}

CWorldObjectBase* CObjectComponent_Inventory::GetEquippedItem(unsigned int slot) const
{
    return slot < EquipSlots.size() ? EquipSlots[slot].Item.Get() : nullptr;
}

CObjectComponent_InventoryItem* CObjectComponent_Inventory::GetEquippedItemInventoryComponent(unsigned int slot) const
{
    return ItemComponentOf(GetEquippedItem(slot));
}

unsigned int CObjectComponent_Inventory::GetNumFreeEquipSlots() const
{
    unsigned int count = 0;
    // A slot whose object has been destroyed counts as free, because its weak pointer then reads
    // null.
    for (const CEquipSlot& slot : EquipSlots)
        if (!slot.Item.Get())
            ++count;
    return count;
}

void CObjectComponent_Inventory::RegisterEventListener(CInventoryEventListener& listener)
{
    // Stored as a plain pointer, so a listener must unregister before it is destroyed.
    if (std::find(Listeners.begin(), Listeners.end(), &listener) == Listeners.end())
        Listeners.push_back(&listener);
}

void CObjectComponent_Inventory::UnregisterEventListener(CInventoryEventListener& listener)
{
    Listeners.erase(std::remove(Listeners.begin(), Listeners.end(), &listener), Listeners.end());
}

// [SECTION] Update

void CObjectComponent_Inventory::Update(float dt)
{
    CWorldObjectBase* carrier = GetOwner();
    if (!carrier)
        return;
    CWeakPointer<CObjectComponentBase> self(this);
    for (size_t i = 0; self.Get() && i < EquipSlots.size(); ++i)
    {
        CWorldObjectBase* object = EquipSlots[i].Item.Get();
        if (!object)
            continue;
        // Looked up when first needed and kept weakly, so a mesh that has been destroyed is
        // searched for again. A carrier without one repeats the search for each equipped item.
        if (!CarrierMesh.Get())
            CarrierMesh = dynamic_cast<CObjectComponent_SkeletalMesh*>(
                carrier->GetObjectComponent(Class_CObjectComponent_SkeletalMesh));
        if (CObjectComponent_InventoryItem* item = ItemComponentOf(object))
        {
            CWeakPointer<CWorldObjectBase> weakObject(object);
            item->UpdateEquipped(dt);
            // The item's own update may have ended it or this component. Leaving here means that
            // later slots wait for the next update.
            if (!self.Get() || !weakObject.Get() || i >= EquipSlots.size())
                return;
            object = weakObject.Get();
        }
        CObjectComponent_SkeletalMesh* mesh = CarrierMesh.Get();
        if (!EquipSlots[i].Hidden && mesh)
        {
            CMatrix4 socket;
            // When the socket is not found the object keeps its present position; it does not fall
            // back to the carrier's.
            if (mesh->GetSocketWorldMatrix(EquipSlots[i].Socket, socket))
                object->SetPositionAndRotation(socket.GetTranslation(), CQuaternion(socket));
        }
        else
            object->SetPositionAndRotation(carrier->GetPosition(), carrier->GetRotation());
    }
}
