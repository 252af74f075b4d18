#include "AI/ActionProbe.h"
#include "components/ComponentWorldSupport.h"

#include "framework/AI/WorldObjectAction.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_PlayerInput.h"
#include "framework/core/ClassManager.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class WorldObjectActionTest : public ComponentWorldTest
{
protected:
    // An actor with an action manager, a player input and a brain.
    void MakeActor(bool inWorld = true)
    {
        Actor = NewObject("actor", inWorld);
        Manager = Attach(*Actor, new CObjectComponent_ActionManager(Named("actions")));
        Input = Attach(*Actor, new CObjectComponent_PlayerInput(Named("input")));
        Brain = Attach(*Actor, new CObjectComponent_AIBrain(Named("brain")));
    }

    CWorldObject* Actor = nullptr;
    CObjectComponent_ActionManager* Manager = nullptr;
    CObjectComponent_PlayerInput* Input = nullptr;
    CObjectComponent_AIBrain* Brain = nullptr;
    std::vector<std::string> Log;
};
} // namespace

// The base is an abstract class of its own under CObjectBase; every action takes the plain object counter's name and
// starts at priority 100, controlling movement, pausing the AI, done, unfinished by flag and without an id.
TEST_F(WorldObjectActionTest, ActionsAreAbstractObjectsNamedFromThePlainObjectCounter)
{
    const CClass* record = CClass::GetClassManager()->GetClassFromName(CString("CWorldObjectAction"));
    ASSERT_EQ(record, &Class_CWorldObjectAction);
    EXPECT_EQ(record->GetParent(), &Class_CObjectBase);
    EXPECT_EQ(CClass::GetClassManager()->CreateClassFromName(CString("CWorldObjectAction")), nullptr);

    CWorldObject* owner = NewObject("owner", false);
    CSmartPointer<CWorldObjectAction> bare(new CBareAction(*owner));
    CSmartPointer<CWorldObjectAction> probe(new CActionProbe(*owner, "probe", 1, Log));
    EXPECT_EQ(&bare->GetClass(), &Class_CWorldObjectAction);
    EXPECT_EQ(bare->GetName().GetBaseString(), CString("CObjectBase"));
    EXPECT_EQ(probe->GetName().GetBaseString(), CString("CObjectBase"));
    EXPECT_NE(bare->GetName(), probe->GetName());
    EXPECT_EQ(bare->GetPriority(), 100u);
    EXPECT_TRUE(bare->HasMovementControl());
    EXPECT_TRUE(bare->PausesAI());
    EXPECT_TRUE(bare->IsFinished());
    EXPECT_FALSE(bare->GetFinishedFlag());
    EXPECT_EQ(bare->GetActionID(), 0u);
    bare->Cancel();
    EXPECT_TRUE(bare->GetFinishedFlag());
    bare = nullptr;
    probe = nullptr;
    delete owner;
}

// Activate blocks the player's movement under the action manager's key and pauses the brain, each only when the
// action says so; Deactivate undoes both.
TEST_F(WorldObjectActionTest, ActivateBlocksMovementAndPausesTheBrainAsTheActionSays)
{
    MakeActor();
    struct Case
    {
        bool Movement;
        bool Pauses;
    } const cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.Movement) + "/" + std::to_string(c.Pauses));
        CSmartPointer<CActionProbe> action(new CActionProbe(*Actor, "probe", 100, Log));
        action->Movement = c.Movement;
        action->Pauses = c.Pauses;
        action->Activate();
        EXPECT_EQ(Input->GetAllowMovement(), !c.Movement);
        EXPECT_EQ(Brain->IsPaused(), c.Pauses);
        if (c.Pauses)
        {
            EXPECT_EQ(Brain->PauseRequests, std::vector<void*>{static_cast<CWorldObjectAction*>(action.Get())});
        }
        action->Deactivate();
        EXPECT_TRUE(Input->GetAllowMovement());
        EXPECT_FALSE(Brain->IsPaused());
    }
    // The key is the manager: its release lets the player move again.
    CSmartPointer<CWorldObjectAction> blocking(new CBareAction(*Actor));
    blocking->Activate();
    Input->SetAllowMovement(true, static_cast<void*>(Manager));
    EXPECT_TRUE(Input->GetAllowMovement());
    blocking->Deactivate();
}

// Listeners are told by index: one registered twice hears twice, one registered during the walk hears too, and an
// unregistration removes the first entry only (a stranger's changes nothing).
TEST_F(WorldObjectActionTest, ListenersAreToldOncePerRegistrationInOrder)
{
    CWorldObject* owner = NewObject("owner");
    CSmartPointer<CWorldObjectAction> action(new CBareAction(*owner));
    CEndLog twice;
    CEndLog removed;
    CEndLog late;
    CEndLog stranger;
    action->RegisterActionEventListener(twice);
    action->RegisterActionEventListener(removed);
    action->RegisterActionEventListener(twice);
    action->RegisterActionEventListener(removed);
    action->UnregisterActionEventListener(removed);
    action->UnregisterActionEventListener(stranger);
    twice.OnEnd = [&](CWorldObjectAction& ended) {
        twice.OnEnd = nullptr;
        ended.RegisterActionEventListener(late);
    };
    action->NotifyActionEnd();
    EXPECT_EQ(twice.Ended.size(), 2u);
    EXPECT_EQ(removed.Ended.size(), 1u);
    EXPECT_EQ(late.Ended.size(), 1u);
    EXPECT_TRUE(stranger.Ended.empty());
}

// Once the owner is gone, deactivating releases nothing and still tells the listeners.
TEST_F(WorldObjectActionTest, ADestroyedOwnerSkipsTheReleaseButTheListenersAreTold)
{
    MakeActor(false);
    CSmartPointer<CWorldObjectAction> action(new CBareAction(*Actor));
    CEndLog ends;
    action->RegisterActionEventListener(ends);
    action->Activate();
    EXPECT_TRUE(Brain->IsPaused());
    delete Actor;
    Actor = nullptr;
    EXPECT_EQ(action->GetObject(), nullptr);
    action->Deactivate();
    EXPECT_EQ(ends.Ended, std::vector<std::string>{"Bare"});
}

// An action that says nothing of its own ends on its first update: the manager then ends and lets go of it.
TEST_F(WorldObjectActionTest, AnActionOverridingNeitherUpdateNorIsFinishedEndsAfterOneUpdate)
{
    MakeActor();
    CEndLog ends;
    auto* bare = new CBareAction(*Actor);
    CWeakPointer<CWorldObjectAction> watch(bare);
    bare->RegisterActionEventListener(ends);
    Manager->QueueAction(*bare, false);
    EXPECT_FALSE(Input->GetAllowMovement());
    EXPECT_TRUE(Brain->IsPaused());
    Manager->Update(0.1f);
    EXPECT_EQ(watch.Get(), nullptr);
    EXPECT_EQ(ends.Ended, std::vector<std::string>{"Bare"});
    EXPECT_TRUE(Manager->GetQueue().empty());
    EXPECT_TRUE(Input->GetAllowMovement());
    EXPECT_FALSE(Brain->IsPaused());
}
