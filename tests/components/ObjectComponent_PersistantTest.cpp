// The persistent component keeps its owner in the world manager's list of its world's persistent objects.

#include "framework/components/ObjectComponent_Persistant.h"

#include "components/ComponentWorldSupport.h"
#include "framework/components/GameComponents/GameComponent_WorldManager.h"

namespace
{
// Registers the world with the world manager before each test body, because Listed dereferences
// the entry it looks up for that world.
class PersistantComponent : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        Worlds = CGameComponent_WorldManager::Find();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // Worlds without checking it.
        ASSERT_NE(Worlds, nullptr);
        Worlds->AddWorld(*TheWorld);
    }
    size_t Listed() { return Worlds->GetWorldEntry(*TheWorld)->GetPersistantObjects().size(); }
    static CObjectComponent_Persistant* NewPersistant()
    {
        return new CObjectComponent_Persistant(Class_CObjectComponent_Persistant.GetUniqueObjectName());
    }

    CGameComponent_WorldManager* Worlds = nullptr;
};
} // namespace

TEST_F(PersistantComponent, ActivationListsTheOwnerAndRemovalWithdrawsIt)
{
    CWorldObject* chest = NewObject("chest");
    // This reference keeps the chest alive after RemoveObject, so that the same object can be
    // added again below.
    const CSmartPointer<CWorldObjectBase> keep(chest);
    Attach(*chest, NewPersistant());
    EXPECT_EQ(Listed(), 0u);
    CaptureStdoutOf([&] { chest->Activate(); });
    EXPECT_EQ(Listed(), 1u);
    CaptureStdoutOf([&] { TheWorld->RemoveObject(*chest, true, false); });
    EXPECT_EQ(Listed(), 0u);
    // Adding the chest back lists it with no second call to Activate here.
    CaptureStdoutOf([&] { TheWorld->AddObject(*chest, true); });
    ASSERT_EQ(Listed(), 1u);
    EXPECT_EQ(Worlds->GetWorldEntry(*TheWorld)->GetPersistantObjects()[0].Get(), chest);
}

TEST_F(PersistantComponent, WithoutAnOwnerInAWorldItWarnsAndDoesNothing)
{
    CWorldObject* listed = NewObject("listed");
    CObjectComponent_Persistant* inWorld = Attach(*listed, NewPersistant());
    CaptureStdoutOf([&] { listed->Activate(); });
    ASSERT_EQ(Listed(), 1u);

    std::unique_ptr<CWorldObject> outside(NewObject("outside", false));
    CObjectComponent_Persistant* unplaced = Attach(*outside, NewPersistant());
    std::unique_ptr<CObjectComponent_Persistant> ownerless(NewPersistant());
    // One component has an owner outside the world, the other has no owner at all. Each call must
    // report once and leave the count at 1, so the listed object is neither withdrawn nor joined
    // by another.
    for (CObjectComponent_Persistant* component : {unplaced, ownerless.get()})
    {
        std::string log = CaptureStdoutOf([&] { component->OnOwnerActivated(); });
        EXPECT_EQ(CountReports(log), 1u) << log;
        log = CaptureStdoutOf([&] { component->OnOwnerRemovedFromWorld(); });
        EXPECT_EQ(CountReports(log), 1u) << log;
        EXPECT_EQ(Listed(), 1u);
    }
    EXPECT_TRUE(inWorld->IsActive());
}

TEST_F(PersistantComponent, WithoutAWorldManagerNothingChanges)
{
    CWorldObject* chest = NewObject("chest");
    CObjectComponent_Persistant* component = Attach(*chest, NewPersistant());
    // The framework lives on while the game has none; its world manager cannot be found.
    const CSmartPointer<CGameFramework> keep(CGameFramework::Game.Get());
    // Game is global state, so it is put back before the checks run and before later tests need
    // it.
    CGameFramework::Game = nullptr;
    std::string log = CaptureStdoutOf([&] {
        component->OnOwnerActivated();
        component->OnOwnerRemovedFromWorld();
        component->OnOwnerActivated();
    });
    CGameFramework::Game = keep.Get();
    EXPECT_EQ(CountReports(log), 0u) << log;
    // Listed still works because Worlds was found in SetUp. The calls end on an activation, so a
    // listing that did happen would show as 1.
    EXPECT_EQ(Listed(), 0u);
}
