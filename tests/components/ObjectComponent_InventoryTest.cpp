// Inventories and items: what a pick-up lists, equips and takes out of the world, how equipping treats slots and
// physics, the look-ups by name, and the inventory's and the item's XML.

#include "PhysicsBodySupport.h"

#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_InventoryItem.h"
#include "framework/components/ObjectComponent_SimplePhysics.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"
#include "framework/physics/PhysicsElementBase.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Four vertices and two groups, a and b, with one triangle each; face indices in this format start
// at 1. The fixture's socket names b as its bone.
const char* const TwoParts = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\ng a\nf 1 2 3\ng b\nf 1 3 4\n";

// An item whose consumable and forced-equip answers are plain fields, so a test can set them per
// case. It writes its pick-up into the same log as the listener, which makes the order of the two
// visible. The log is held by reference and must outlive the item.
class CTestItem : public CObjectComponent_InventoryItem
{
public:
    CTestItem(const char* inventoryName, const char* slot, bool equipable, std::vector<std::string>& log)
        : CObjectComponent_InventoryItem(Named("Item")), Log(log)
    {
        InventoryName = inventoryName;
        EquipSlot = Named(slot);
        Equipable = equipable;
    }
    void OnPickUp(CObjectComponent_Inventory*) override { Log.push_back("OnPickUp " + Text()); }
    bool IsConsumable() override { return Consumable; }
    bool ShouldForceAutoEquip() const override { return Force; }
    std::string Text() const { return InventoryName.c_str(); }
    bool Consumable = false;
    bool Force = false;
    std::vector<std::string>& Log;
};

// Turns each notice into one line of a verb and the item's inventory name, so a test can compare a
// whole sequence of events with a list of strings.
class CLoggingInventoryListener : public CInventoryEventListener
{
public:
    explicit CLoggingInventoryListener(std::vector<std::string>& log) : Log(log) {}
    void OnItemPickup(CObjectComponent_InventoryItem& item, CObjectComponent_Inventory&) override
    {
        Log.push_back(std::string("pickup ") + item.InventoryName.c_str());
    }
    void OnItemEquipped(CObjectComponent_InventoryItem& item, CObjectComponent_Inventory&) override
    {
        Log.push_back(std::string("equipped ") + item.InventoryName.c_str());
    }
    void OnItemUnEquipped(CObjectComponent_InventoryItem& item, CObjectComponent_Inventory&) override
    {
        Log.push_back(std::string("unequipped ") + item.InventoryName.c_str());
    }
    void OnItemRemoved(CObjectComponent_InventoryItem& item, CObjectComponent_Inventory&) override
    {
        Log.push_back(std::string("removed ") + item.InventoryName.c_str());
    }
    std::vector<std::string>& Log;
};

class InventoryTest : public PhysicsBodyTest
{
protected:
    void SetUp() override
    {
        PhysicsBodyTest::SetUp();
        // The mesh file has to be on disk before the mesh component reads its XML, which names it
        // as a resource.
        Folder.WriteFile("parts.obj", TwoParts);
        Carrier = NewObject("Carrier");
        Carrier->SetPosition(C3DVector(10, 20, 0));
        auto* mesh = new CObjectComponent_SkeletalMesh(Named("Mesh"));
        CaptureStdoutOf([&] {
            mesh->ReadFromXML(*Parse("<object><Mesh Resource='parts.obj'/><Sockets><Socket name='hand' bone='b'/>"
                                     "</Sockets><RelativeTranslation x='0' y='0' z='100'/></object>"));
        });
        Attach(*Carrier, mesh);
        Bag = Attach(*Carrier, new CObjectComponent_Inventory(Named("Bag")));
        // Both slots use the same socket and differ in the last argument, which hides the belt.
        // Differences between items in the two slots therefore come from hiding, not from the
        // socket.
        Bag->AddEquipSlot(Named("Right Hand"), Named("hand"), false);
        Bag->AddEquipSlot(Named("Belt"), Named("hand"), true);
        Bag->RegisterEventListener(Listener);
    }
    // An object in the world carrying a test item.
    CTestItem* Item(const char* inventoryName, const char* slot = "Right Hand", bool equipable = true)
    {
        // The inventory name also serves as the object's name. What comes back is the component,
        // so callers reach the object through GetOwner().
        CWorldObject* object = NewObject(inventoryName);
        return Attach(*object, new CTestItem(inventoryName, slot, equipable, Log));
    }
    // One world update: deferred removals happen at its end.
    void Step() { CaptureStdoutOf([&] { TheWorld->Update(0.01f); }); }

    std::vector<std::string> Log;
    CLoggingInventoryListener Listener{Log};
    CWorldObject* Carrier = nullptr;
    CObjectComponent_Inventory* Bag = nullptr;
};
} // namespace

TEST_F(InventoryTest, PickUpListsEquipsAndTakesOutOfTheWorldByTheRules)
{
    // The first six members set up a pick-up, the last three are its outcome. Potion is consumed,
    // so it is not even listed. Knife goes to the hidden belt and leaves the world though
    // equipped. Coin names a slot the bag lacks, Rock is not equipable and Torch meets AutoEquip
    // off, so these three are just listed. Shield has AutoEquip off as well, but forces its way
    // into the hand.
    struct Case
    {
        const char* Name;
        const char* Slot;
        bool Equipable, Consumable, AutoEquip, Force;
        bool Listed, Equipped, InWorld;
    } const cases[] = {
        {"Potion", "Right Hand", true, true, true, false, false, false, false},
        {"Lantern", "Right Hand", true, false, true, false, true, true, true},
        {"Knife", "Belt", true, false, true, false, true, true, false},
        {"Coin", "Pocket", true, false, true, false, true, false, false},
        {"Rock", "Right Hand", false, false, true, false, true, false, false},
        {"Torch", "Right Hand", true, false, false, false, true, false, false},
        {"Shield", "Right Hand", true, false, false, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        Log.clear();
        Bag->AutoEquip = c.AutoEquip;
        CTestItem* item = Item(c.Name, c.Slot, c.Equipable);
        // These flags must be set before PickupItem, which decides by them what happens to the
        // object.
        item->Consumable = c.Consumable;
        item->Force = c.Force;
        CWorldObjectBase* object = item->GetOwner();
        // Holds the object past Step(). A consumed or stowed object leaves the world there, and
        // its world pointer is still read afterwards.
        CSmartPointer<CWorldObjectBase> hold(object);
        Bag->PickupItem(*object);
        EXPECT_EQ(Bag->IsItemInInventory(*object), c.Listed) << c.Name;
        EXPECT_EQ(Bag->IsItemEquipped(*object), c.Equipped) << c.Name;
        // The item remembers who picked it up even when it is not listed, as with the consumed
        // Potion.
        EXPECT_EQ(item->GetPickingInventory(), Bag) << c.Name;
        // The two entries read next must exist. The item hears of the pick-up before the listeners
        // do, and an equip notice, if there is one, comes after both.
        ASSERT_GE(Log.size(), 2u) << c.Name;
        EXPECT_EQ(Log[0], std::string("OnPickUp ") + c.Name);
        EXPECT_EQ(Log[1], std::string("pickup ") + c.Name);
        // The removal waits for the end of the world's update.
        EXPECT_EQ(object->GetWorld(), TheWorld) << c.Name;
        Step();
        EXPECT_EQ(object->GetWorld() != nullptr, c.InWorld) << c.Name;
        // Frees the slot for the cases that follow. Lantern and Shield both need the right hand,
        // so a Lantern left there would get in the Shield's way.
        if (c.Equipped)
            Bag->UnEquipItem(*object);
    }
    // Listed once, however often it is picked up; the listeners hear each pick-up.
    CWorldObjectBase* torch = Bag->GetNamedItem(CString("Torch"));
    ASSERT_NE(torch, nullptr);
    const unsigned int count = Bag->GetNumItems();
    Log.clear();
    // AutoEquip is still off from the Shield case, so this second pick-up equips nothing and the
    // log holds just the two pick-up lines.
    Bag->PickupItem(*torch);
    EXPECT_EQ(Bag->GetNumItems(), count);
    EXPECT_EQ(Log, (std::vector<std::string>{"OnPickUp Torch", "pickup Torch"}));
}

TEST_F(InventoryTest, EquippedItemsFollowTheirSocketOrTheCarrier)
{
    CWorldObjectBase* lantern = Item("Lantern")->GetOwner();
    CWorldObjectBase* knife = Item("Knife", "Belt")->GetOwner();
    // The knife's slot is hidden, so Step() takes it out of the world. This reference keeps it
    // valid for the checks below; the lantern stays in the world and needs none.
    CSmartPointer<CWorldObjectBase> hold(knife);
    Bag->PickupItem(*lantern);
    Bag->PickupItem(*knife);
    Step();
    // Called directly after the step, so the positions checked come from an update made once the
    // knife had already left the world.
    Bag->Update(0.01f);
    // The socket sits 100 above the carrier; the hidden slot's item takes the carrier's place.
    EXPECT_NEAR(lantern->GetPosition().X, 10.0f, 1e-3f);
    EXPECT_NEAR(lantern->GetPosition().Y, 20.0f, 1e-3f);
    EXPECT_NEAR(lantern->GetPosition().Z, 100.0f, 1e-3f);
    EXPECT_EQ(knife->GetPosition(), Carrier->GetPosition());
    EXPECT_EQ(Bag->GetEquippedItem(0), lantern);
    EXPECT_EQ(Bag->GetEquippedItem(1), knife);
    EXPECT_EQ(Bag->GetNumFreeEquipSlots(), 0u);
    // The highest unsigned value stands for "in no slot". The carrier itself is a handy object
    // that is not equipped.
    EXPECT_EQ(Bag->GetEquippedItemSlot(*Carrier), static_cast<unsigned int>(-1));
}

TEST_F(InventoryTest, EquipItemChecksTheSlotAndTheItemAndDropsBlockingAndGravityForGood)
{
    CWorldObject* bare = NewObject("Bare");
    // The fixture made two slots, so 2 is the first index out of range and the one call here that
    // returns false.
    EXPECT_FALSE(Bag->EquipItem(2, *bare, true));
    // True does not mean equipped: Bare has no item component and the slot stays empty, yet the
    // call succeeds. The same holds for the rock below, so callers must look at the slot to know.
    EXPECT_TRUE(Bag->EquipItem(0, *bare, true));
    EXPECT_EQ(Bag->GetEquippedItem(0), nullptr);
    CTestItem* rock = Item("Rock", "Right Hand", false);
    EXPECT_TRUE(Bag->EquipItem(0, *rock->GetOwner(), false));
    EXPECT_EQ(Bag->GetEquippedItem(0), nullptr);

    auto* body = Body<CObjectComponent_SimplePhysics>(
        "<c><Primitives><Box><Size x='10' y='10' z='10'/></Box></Primitives><Flags AffectedByGravity='true'/></c>",
        C3DVector(), "Sword");
    CWorldObjectBase* sword = body->GetOwner();
    Attach(*sword, new CTestItem("Sword", "Right Hand", true, Log));
    // Both properties have to be on beforehand, or finding them off after equipping would prove
    // nothing.
    ASSERT_TRUE(body->GetPhysicsElement()->IsBlocking());
    ASSERT_TRUE(body->IsAffectedByGravity());
    Log.clear();
    EXPECT_TRUE(Bag->EquipItem(0, *sword, false));
    EXPECT_FALSE(body->GetPhysicsElement()->IsBlocking());
    EXPECT_FALSE(body->IsAffectedByGravity());
    // The slot records that the body was blocking before it was equipped, although unequipping
    // does not use this to switch blocking back on, as the checks below show.
    EXPECT_TRUE(Bag->GetEquipSlot(0)->BlockingBeforeEquip);
    // The same object again: unequipped first, with its notice.
    EXPECT_TRUE(Bag->EquipItem(0, *sword, false));
    Bag->UnEquipItem(0u);
    EXPECT_FALSE(body->GetPhysicsElement()->IsBlocking());
    EXPECT_FALSE(body->IsAffectedByGravity());
    // Two equips and one unequip give four lines, because the second equip first takes the sword
    // out of the slot it is already in.
    EXPECT_EQ(Log, (std::vector<std::string>{"equipped Sword", "unequipped Sword", "equipped Sword",
                                             "unequipped Sword"}));
}

TEST_F(InventoryTest, NamesAreFoundIgnoringCaseButCountedExactly)
{
    for (const char* name : {"Key", "Key", "Lamp"})
    {
        CTestItem* item = Item(name, "", false);
        Bag->AddItem(*item->GetOwner());
    }
    // An object without an item component is accepted, but the carrier cannot go into its own bag.
    // Five calls therefore leave four entries.
    Bag->AddItem(*NewObject("NoItem"));
    Bag->AddItem(*Carrier);
    EXPECT_EQ(Bag->GetNumItems(), 4u);
    EXPECT_NE(Bag->GetNamedItem(CString("kEY")), nullptr);
    EXPECT_FALSE(Bag->IsNamedItemInInventory(CString("kEY")));
    EXPECT_TRUE(Bag->IsNamedItemInInventory(CString("Key")));
    EXPECT_EQ(Bag->CountNamedItemsInInventory(CString("Key")), 2u);
    EXPECT_EQ(Bag->CountNamedItemsInInventory(CString("")), 3u);

    Log.clear();
    // The suffix selects the overload that takes an index; a plain 0 could also convert to a null
    // pointer.
    Bag->RemoveItem(0u);
    // Three entries are left after the first removal, so index 3 is now past the end and nothing
    // happens. Null is ignored too.
    Bag->RemoveItem(3u);
    Bag->RemoveItem(nullptr);
    // The last entry has no item component, so it goes without a notice. That is why the log shows
    // one removal while the count falls from 4 to 2.
    Bag->RemoveItem(Bag->GetItem(2));
    EXPECT_EQ(Bag->GetNumItems(), 2u);
    EXPECT_EQ(Log, (std::vector<std::string>{"removed Key"}));
}

TEST_F(InventoryTest, TheInventorysXmlGrowsSlotsNamesItemsFreshAndKeepsCurrencyOut)
{
    auto* inventory = new CObjectComponent_Inventory(Named("Chest"));
    EXPECT_EQ(inventory->Currency, 300);
    std::string log = CaptureStdoutOf([&] {
        // Reading comes before attaching. The list mixes two objects of the same name with a class
        // that is no world object and a class that does not exist.
        inventory->ReadFromXML(*Parse(
            "<c auto_equip='false'><EquipSlot index='3' name='Head' socket='top' hidden='true'/>"
            "<EquipSlot index='-1' name='Bad'/><EquipSlot index='100000' name='Huge'/>"
            "<Items><object class='CWorldObject' name='Gem'><object class='CObjectComponent_InventoryItem'>"
            "<Properties InventoryName='Gem'/></object></object>"
            "<object class='CWorldObject' name='Gem'/><object class='CMessageBase'/><object class='Nope'/></Items></c>"));
    });
    Attach(*Carrier, inventory);
    EXPECT_FALSE(inventory->AutoEquip);
    // Index 3 makes the list four slots long and leaves 0 to 2 unnamed. Neither -1 nor 100000 adds
    // a slot, so a bad index cannot blow up the list.
    ASSERT_EQ(inventory->GetNumEquipSlots(), 4u);
    EXPECT_TRUE(inventory->GetEquipSlot(0)->Name.GetString().empty());
    EXPECT_EQ(inventory->GetEquipSlot(3)->Name, Named("Head"));
    EXPECT_EQ(inventory->GetEquipSlot(3)->Socket, Named("top"));
    EXPECT_TRUE(inventory->GetEquipSlot(3)->Hidden);
    EXPECT_NE(log.find("equip slot index -1 ignored"), std::string::npos) << log;
    ASSERT_EQ(inventory->GetNumItems(), 2u);
    // Both objects were written as Gem, and reading gives them distinct names. The count by name
    // is still 1, because it goes by the item's inventory name and the second object has no item
    // component.
    EXPECT_NE(inventory->GetItem(0)->GetName(), inventory->GetItem(1)->GetName());
    EXPECT_EQ(inventory->CountNamedItemsInInventory(CString("Gem")), 1u);

    CXmlElement written(CString("object"));
    inventory->WriteToXML(written, true);
    const std::string text = ToText(written);
    EXPECT_NE(text.find("auto_equip=\"false\""), std::string::npos) << text;
    // The currency still has its starting value of 300, so finding no such digits in the text
    // shows that it is not written.
    EXPECT_EQ(text.find("300"), std::string::npos) << text;
    EXPECT_NE(text.find("<EquipSlot index=\"3\" name=\"Head\" socket=\"top\" hidden=\"true\""), std::string::npos)
        << text;
}

TEST_F(InventoryTest, AnItemIsAnInteractionThatPicksUpAndReadsOnlyItsOwnElements)
{
    EXPECT_TRUE(Class_CObjectComponent_InventoryItem.IsA(Class_CObjectComponent_PlayerInteraction));
    auto* item = new CObjectComponent_InventoryItem(Named("Item"));
    CaptureStdoutOf([&] {
        // The first two attributes sit on the component's own element and are passed over: the
        // item is not interactable below and builds its description from the inventory name.
        item->ReadFromXML(*Parse("<c interactable='true' description='Ignored'><Properties InventoryName='Lamp' "
                                 "Equipable='true' EquipSlot='Right Hand' Value='12'/><Description text='Bright'/>"
                                 "<OwnerAnimSet resource=''/><InventoryIcon resource=''/></c>"));
    });
    CWorldObject* lamp = NewObject("Lamp");
    Attach(*lamp, item);
    EXPECT_FALSE(item->IsInteractable(Carrier));
    EXPECT_EQ(item->GetInteractionDescription(Carrier), "Pick up Lamp");
    EXPECT_EQ(item->Value, 12);
    EXPECT_TRUE(item->IsEquipable());
    std::vector<CString> lines;
    item->GetDebugText(lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "InventoryItem: 'Lamp' (slot 'Right Hand'), Equipable");

    // An interaction by the carrier picks it up and puts it in hand.
    item->DoInteraction(Carrier);
    // DoInteraction finds the carrier's inventory and picks the lamp up, even though
    // IsInteractable answered false above. The right-hand slot from the fixture is what lets it be
    // equipped.
    EXPECT_TRUE(Bag->IsItemEquipped(*lamp));

    CXmlElement written(CString("object"));
    item->WriteToXML(written, true);
    const std::string text = ToText(written);
    EXPECT_NE(text.find("<Properties InventoryName=\"Lamp\" Equipable=\"true\" EquipSlot=\"Right Hand\" Value=\"12\""),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Ignored"), std::string::npos) << text;
}

TEST_F(InventoryTest, AnEquippedItemLendsItsAnimationsToTheCarriersBlendTree)
{
    // The test holds its own reference, so the set outlives its time in the tree and can still be
    // compared and passed in after the sword is removed.
    CSmartPointer<CResourceObject_AnimationSet> swings(new CResourceObject_AnimationSet("swings.ana"));
    CTestItem* sword = Item("Sword");
    sword->OwnerAnimSet = swings.Get();
    auto* mesh = dynamic_cast<CObjectComponent_SkeletalMesh*>(Carrier->GetObjectComponent(Class_CObjectComponent_SkeletalMesh));
    ASSERT_NE(mesh, nullptr);
    CAnimationBlendTree& tree = mesh->GetAnimationBlendTree();
    // The mesh may bring sets of its own, so the test counts from here. A lent set is appended,
    // which puts it at index `before`.
    const unsigned int before = tree.GetNumAnimationSets();
    ASSERT_TRUE(Bag->EquipItem(0, *sword->GetOwner(), false));
    ASSERT_EQ(tree.GetNumAnimationSets(), before + 1);
    EXPECT_EQ(tree.GetAnimationSet(before), swings.Get());
    // Removing an equipped item also takes its animations back; no separate call to unequip is
    // needed.
    Bag->RemoveItem(sword->GetOwner());
    EXPECT_EQ(tree.GetNumAnimationSets(), before);
    // A set the tree does not hold, and none, change nothing.
    tree.RemoveAnimationSet(swings.Get());
    tree.AddAnimationSet(static_cast<CResourceObject_AnimationSet*>(nullptr));
    EXPECT_EQ(tree.GetNumAnimationSets(), before);
}
