// Inventory containers: opening plays "open" through the action manager, and its end spills the inventory in a ring.

#include "PhysicsBodySupport.h"

#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_InventoryContainer.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
float Length(const C3DVector& v)
{
    return std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
}

class InventoryContainerTest : public PhysicsBodyTest
{
protected:
    // A container at (100, 200, 0) with an inventory of the items, and an action manager when asked.
    CObjectComponent_InventoryContainer* Container(CWorldObjectBase& chest, bool actions)
    {
        chest.SetPosition(C3DVector(100.0f, 200.0f, 0.0f));
        Inventory = Attach(chest, new CObjectComponent_Inventory(Named("Bag")));
        Inventory->AutoEquip = false;
        for (CWorldObjectBase* item : Items)
            Inventory->AddItem(*item);
        if (actions)
            Manager = Attach(chest, new CObjectComponent_ActionManager(Named("Actions")));
        return Attach(chest, new CObjectComponent_InventoryContainer(Named("Container")));
    }
    // Items outside the world; with a physics body 20 wide when asked.
    void MakeItems(unsigned int count, bool physics)
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            CWorldObjectBase* item = physics
                                         ? Body<CObjectComponent_Physics>(BoxXml(C3DVector(20.0f, 20.0f, 20.0f)))->GetOwner()
                                         : NewObject("Item", false);
            // Held first: leaving the world would let it go.
            Held.emplace_back(item);
            if (physics)
                CaptureStdoutOf([&] { TheWorld->RemoveObject(*item, true, false); });
            Items.push_back(item);
        }
    }
    void RunActions()
    {
        for (int i = 0; i < 5 && Manager; ++i)
            CaptureStdoutOf([&] { Manager->Update(0.1f); });
    }

    std::vector<CSmartPointer<CWorldObjectBase>> Held;
    std::vector<CWorldObjectBase*> Items;
    CObjectComponent_Inventory* Inventory = nullptr;
    CObjectComponent_ActionManager* Manager = nullptr;
};
} // namespace

TEST_F(InventoryContainerTest, FourItemsLandInARingAtTheSumOfTheWidthsAndFlyOutAndUp)
{
    MakeItems(4, true);
    CWorldObjectBase* chest = Body<CObjectComponent_Physics>(BoxXml(C3DVector(50.0f, 50.0f, 50.0f)))->GetOwner();
    CObjectComponent_InventoryContainer* container = Container(*chest, true);
    EXPECT_EQ(container->GetInteractionDescription(nullptr), CString("Open"));
    CWorldObject* player = NewObject("Player");
    srand(3);
    CaptureStdoutOf([&] { container->BeginInteraction(player); });
    // The chest has no animation to play: the open action ends in the manager's next update, and the drop follows.
    RunActions();
    EXPECT_EQ(Inventory->GetNumItems(), 0u);
    std::vector<float> angles;
    for (CWorldObjectBase* item : Items)
    {
        EXPECT_EQ(item->GetWorld(), TheWorld);
        const C3DVector offset = item->GetPosition() - chest->GetPosition();
        EXPECT_NEAR(Length(offset), 70.0f, 0.01f);
        EXPECT_NEAR(offset.Z, 0.0f, 0.01f);
        angles.push_back(std::atan2(offset.Y, offset.X));
        const C3DVector velocity = item->GetPhysicsComponent()->GetDesiredVelocity();
        EXPECT_NEAR(velocity.X, offset.X / 70.0f * 100.0f, 0.01f);
        EXPECT_NEAR(velocity.Y, offset.Y / 70.0f * 100.0f, 0.01f);
        EXPECT_NEAR(velocity.Z, 500.0f, 0.01f);
    }
    for (size_t i = 1; i < angles.size(); ++i)
    {
        const float step = std::remainder(angles[i] - angles[i - 1], 6.28318530718f);
        EXPECT_NEAR(step, 1.5707963f, 1e-3f) << i;
    }
}

TEST_F(InventoryContainerTest, WithoutPhysicsItemsLandAt150AndWithoutInventoryOrManagerNothingDrops)
{
    MakeItems(3, false);
    CWorldObject* chest = NewObject("Chest");
    CObjectComponent_InventoryContainer* container = Container(*chest, true);
    CaptureStdoutOf([&] { container->BeginInteraction(NewObject("Player")); });
    RunActions();
    EXPECT_EQ(Inventory->GetNumItems(), 0u);
    for (CWorldObjectBase* item : Items)
        EXPECT_NEAR(Length(item->GetPosition() - chest->GetPosition()), 150.0f, 0.01f);

    // No action manager: only the interaction's own step, nothing drops.
    Items.clear();
    MakeItems(2, false);
    CWorldObject* crate = NewObject("Crate");
    CObjectComponent_InventoryContainer* plain = Container(*crate, false);
    Manager = nullptr;
    CaptureStdoutOf([&] { plain->BeginInteraction(NewObject("Player")); });
    EXPECT_EQ(Inventory->GetNumItems(), 2u);
    plain->DropInventory();
    EXPECT_EQ(Inventory->GetNumItems(), 0u);

    // No inventory: the drop does nothing.
    CWorldObject* empty = NewObject("Empty");
    auto* bare = Attach(*empty, new CObjectComponent_InventoryContainer(Named("Container")));
    bare->DropInventory();
}
