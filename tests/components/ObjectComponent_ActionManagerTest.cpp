#include "AI/ActionProbe.h"
#include "components/ComponentWorldSupport.h"

#include "framework/AI/WorldObjectAction_TakeHitAndDie.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_Faction.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/components/ObjectComponent_PlayerInput.h"
#include "framework/graphics/Animation/Interface_SimpleAnimationPlayer.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Events = std::vector<std::string>;

class ActionManagerTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        Actor = NewObject("actor");
        Manager = Attach(*Actor, new CObjectComponent_ActionManager(
                                     CIndexedString(CString("actions"), CIndexedString::NoNumber)));
    }
    CActionProbe* Probe(const char* name, unsigned int priority)
    {
        return new CActionProbe(*Actor, name, priority, Log);
    }

    CWorldObject* Actor = nullptr;
    CObjectComponent_ActionManager* Manager = nullptr;
    Events Log;
};
} // namespace

// A start is refused at an equal or lower running priority (the new action is let go of, the queue kept); a higher one
// cancels and ends the running action, drops the waiting ones unrun and activates the new one in the call.
TEST_F(ActionManagerTest, StartActionRunsTheNewActionOnlyOverALowerPriority)
{
    struct Case
    {
        const char* Name;
        bool Running;
        unsigned int NewPriority;
        Events Expected;
    } const cases[] = {
        {"empty queue", false, 100, {"new:activate"}},
        {"lower", true, 50, {}},
        {"equal", true, 100, {}},
        {"higher", true, 101, {"running:cancel", "running:deactivate", "new:activate"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Manager->ClearQueue();
        if (c.Running)
        {
            Manager->QueueAction(*Probe("running", 100), false);
            Manager->QueueAction(*Probe("waiting", 1000), false);
        }
        Log.clear();
        auto* fresh = Probe("new", c.NewPriority);
        CWeakPointer<CWorldObjectAction> watch(fresh);
        const unsigned int id = Manager->StartAction(*fresh);
        EXPECT_EQ(Log, c.Expected);
        const auto& queue = Manager->GetQueue();
        if (c.Expected.empty())
        {
            EXPECT_EQ(id, 0u);
            EXPECT_EQ(watch.Get(), nullptr);
            ASSERT_EQ(queue.size(), 2u);
            EXPECT_EQ(queue[0]->GetDebugText(), CString("running"));
            EXPECT_EQ(queue[1]->GetDebugText(), CString("waiting"));
        }
        else
        {
            EXPECT_NE(id, 0u);
            ASSERT_EQ(queue.size(), 1u);
            EXPECT_EQ(queue[0].Get(), watch.Get());
        }
    }
}

// With preempt, only a higher priority clears the queue; without it nothing does. Only an empty queue activates.
TEST_F(ActionManagerTest, QueueActionClearsOnlyWhenPreemptingALowerPriority)
{
    struct Case
    {
        const char* Name;
        bool Preempt;
        unsigned int NewPriority;
        bool Clears;
    } const cases[] = {
        {"preempt, lower", true, 50, false},
        {"preempt, equal", true, 100, false},
        {"preempt, higher", true, 101, true},
        {"no preempt, higher", false, 5000, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Manager->ClearQueue();
        Manager->QueueAction(*Probe("running", 100), false);
        Log.clear();
        Manager->QueueAction(*Probe("new", c.NewPriority), c.Preempt);
        const Events expected = c.Clears ? Events{"running:cancel", "running:deactivate", "new:activate"} : Events{};
        EXPECT_EQ(Log, expected);
        EXPECT_EQ(Manager->GetQueue().size(), c.Clears ? 1u : 2u);
    }
}

// Ids count up from 1 per manager, skip 0 when they wrap, are written after the action's own Activate, and find the
// queued action again; id 0 finds nothing.
TEST_F(ActionManagerTest, ActionIdsCountFromOneAndAreWrittenAfterActivate)
{
    auto* first = Probe("first", 100);
    auto* second = Probe("second", 100);
    EXPECT_EQ(Manager->QueueAction(*first, false), 1u);
    EXPECT_EQ(Manager->QueueAction(*second, false), 2u);
    EXPECT_EQ(first->IdDuringActivate, 0u);
    EXPECT_EQ(first->GetActionID(), 1u);
    EXPECT_EQ(Manager->GetQueuedAction(2), second);
    EXPECT_EQ(Manager->GetQueuedAction(0), nullptr);
    EXPECT_EQ(Manager->GetQueuedAction(3), nullptr);
    EXPECT_EQ(Manager->StartAction(*Probe("refused", 100)), 0u);
    EXPECT_EQ(Manager->StartAction(*Probe("third", 101)), 3u);

    EXPECT_EQ(CObjectComponent_ActionManager::NextActionIDAfter(0), 1u);
    EXPECT_EQ(CObjectComponent_ActionManager::NextActionIDAfter(4294967294u), 4294967295u);
    EXPECT_EQ(CObjectComponent_ActionManager::NextActionIDAfter(4294967295u), 1u);
}

// A finished action ends in the update after its own; the next one is activated in that update and first updated in
// the next. The player's movement follows the running action's answer each update, keyed by the manager.
TEST_F(ActionManagerTest, TheNextActionIsActivatedInTheUpdateItsPredecessorEnds)
{
    auto* input =
        Attach(*Actor, new CObjectComponent_PlayerInput(CIndexedString(CString("input"), CIndexedString::NoNumber)));
    auto* first = Probe("first", 100);
    Manager->QueueAction(*first, false);
    Manager->QueueAction(*Probe("second", 100), false);
    first->Done = true;
    first->Movement = true;
    Log.clear();
    Manager->Update(0.1f);
    EXPECT_EQ(Log, (Events{"first:update", "first:deactivate", "second:activate"}));
    // The first blocked movement on Activate and released it on Deactivate; the second does not control movement.
    EXPECT_TRUE(input->GetAllowMovement());
    Log.clear();
    Manager->Update(0.1f);
    EXPECT_EQ(Log, (Events{"second:update"}));

    // An answer that changes while the action runs takes effect on the next update.
    auto* second = static_cast<CActionProbe*>(Manager->GetQueue().front().Get());
    second->Movement = true;
    Manager->Update(0.1f);
    EXPECT_FALSE(input->GetAllowMovement());
    second->Movement = false;
    Manager->Update(0.1f);
    EXPECT_TRUE(input->GetAllowMovement());
}

TEST_F(ActionManagerTest, DebugTextIsOneLine)
{
    std::vector<CString> lines;
    Manager->GetDebugText(lines);
    EXPECT_EQ(lines, std::vector<CString>{CString("ActionManager: ")});
}

// Destroying the manager ends the running action (its listeners hear it); the waiting ones go silently. A listener
// that hands the dying manager a new action is refused.
TEST_F(ActionManagerTest, DestroyingTheManagerEndsTheRunningActionOnly)
{
    CEndLog ends;
    auto* running = Probe("running", 100);
    auto* waiting = Probe("waiting", 100);
    running->RegisterActionEventListener(ends);
    waiting->RegisterActionEventListener(ends);
    Manager->QueueAction(*running, false);
    Manager->QueueAction(*waiting, false);
    CObjectComponent_ActionManager* manager = Manager;
    unsigned int lateId = 99;
    ends.OnEnd = [&](CWorldObjectAction&) { lateId = manager->StartAction(*Probe("late", 1000)); };
    Log.clear();
    Actor->RemoveObjectComponent(*Manager, true);
    Manager = nullptr;
    EXPECT_EQ(ends.Ended, (std::vector<std::string>{"running"}));
    EXPECT_EQ(lateId, 0u);
    EXPECT_EQ(Log, (Events{"running:cancel", "running:deactivate"}));
}

// An action's update may start a higher one that clears the queue and lets go of the updating action (a
// self-destruct's damage starting the death): the action lives until its update returns, the new one runs on and is
// not updated in that frame.
TEST_F(ActionManagerTest, AnActionReplacedDuringItsOwnUpdateSurvivesTheCall)
{
    auto* health =
        Attach(*Actor, new CObjectComponent_Health(CIndexedString(CString("health"), CIndexedString::NoNumber)));
    auto* countdown = Probe("countdown", 290);
    countdown->OnUpdate = [&] { health->TakeDamage(health->GetHealth()); };
    CWeakPointer<CWorldObjectAction> watch(countdown);
    Manager->QueueAction(*countdown, false);
    Log.clear();
    CaptureStdoutOf([&] { Manager->Update(0.1f); });
    EXPECT_EQ(watch.Get(), nullptr);
    EXPECT_EQ(Log, (Events{"countdown:update", "countdown:cancel", "countdown:deactivate"}));
    ASSERT_EQ(Manager->GetQueue().size(), 1u);
    EXPECT_NE(dynamic_cast<CWorldObjectAction_TakeHitAndDie*>(Manager->GetQueue().front().Get()), nullptr);
}

// Listeners told as an action ends may call back: a start over the waiting action drops it unrun; a listener that
// removes the manager ends the update quietly.
TEST_F(ActionManagerTest, ListenersOfAnEndingActionMayCallBackIntoTheManager)
{
    CEndLog ends;
    auto* first = Probe("first", 100);
    first->RegisterActionEventListener(ends);
    first->Done = true;
    Manager->QueueAction(*first, false);
    Manager->QueueAction(*Probe("waiting", 100), false);
    ends.OnEnd = [&](CWorldObjectAction&) { EXPECT_NE(Manager->StartAction(*Probe("urgent", 200)), 0u); };
    Log.clear();
    Manager->Update(0.1f);
    EXPECT_EQ(Log, (Events{"first:update", "first:deactivate", "urgent:activate"}));
    ASSERT_EQ(Manager->GetQueue().size(), 1u);
    EXPECT_EQ(Manager->GetQueue().front()->GetDebugText(), CString("urgent"));

    auto* urgent = static_cast<CActionProbe*>(Manager->GetQueue().front().Get());
    urgent->RegisterActionEventListener(ends);
    urgent->Done = true;
    ends.OnEnd = [&](CWorldObjectAction&) { Actor->RemoveObjectComponent(*Manager, true); };
    Manager->QueueAction(*Probe("after", 100), false);
    Log.clear();
    Manager->Update(0.1f);
    EXPECT_EQ(Log, (Events{"urgent:update", "urgent:deactivate"}));
    EXPECT_EQ(Actor->GetActionManagerComponent(), nullptr);
}

// A listener of an action cleared by a start may start an action itself: the start clears again, up to a bound.
TEST_F(ActionManagerTest, AStartClearsAgainWhenAListenerRefillsTheQueue)
{
    CEndLog ends;
    auto* running = Probe("running", 100);
    running->RegisterActionEventListener(ends);
    Manager->QueueAction(*running, false);
    ends.OnEnd = [&](CWorldObjectAction& action) {
        if (action.GetDebugText() == CString("running"))
        {
            auto* filler = Probe("filler", 150);
            filler->RegisterActionEventListener(ends);
            Manager->StartAction(*filler);
        }
    };
    Log.clear();
    EXPECT_NE(Manager->StartAction(*Probe("new", 200)), 0u);
    EXPECT_EQ(Log, (Events{"running:cancel", "running:deactivate", "filler:activate", "filler:cancel",
                           "filler:deactivate", "new:activate"}));

    // A listener that always refills: the start gives up after a few clears and says so.
    Manager->GetQueue().front()->RegisterActionEventListener(ends);
    ends.OnEnd = [&](CWorldObjectAction&) {
        auto* filler = Probe("refill", 300);
        filler->RegisterActionEventListener(ends);
        Manager->StartAction(*filler);
    };
    unsigned int id = 99;
    const std::string output = CaptureStdoutOf([&] { id = Manager->StartAction(*Probe("last", 400)); });
    EXPECT_EQ(id, 0u);
    EXPECT_NE(output.find("WARNING: StartAction(): the queue kept refilling while it was cleared; 'last' is dropped."),
              std::string::npos)
        << output;
    ASSERT_EQ(Manager->GetQueue().size(), 1u);
    EXPECT_EQ(Manager->GetQueue().front()->GetDebugText(), CString("refill"));
    ends.OnEnd = nullptr;
    // The listener goes with this test; the action it listens to must not outlive it.
    Manager->ClearQueue();
}

namespace
{
class CFakeAnimationPlayer : public CObjectComponentBase, public CInterface_SimpleAnimationPlayer
{
public:
    explicit CFakeAnimationPlayer(const char* name)
        : CObjectComponentBase(CIndexedString(CString(name), CIndexedString::NoNumber))
    {
    }
    bool PlayAnimSequence(const CString&, bool, float, float) override { return true; }
    bool PlayAnimSequenceVariation(const CString&, bool, float, float) override { return true; }
    void RegisterAnimationEventListener(CAnimationSequenceEventListener&) override {}
    void UnRegisterAnimationEventListener(CAnimationSequenceEventListener&) override {}
    void SetPlaybackProperty(const CString&, const CProperty&) override {}
};
} // namespace

// The animation player is the first of the owner's components that plays animations and is not being removed. It is
// asked every frame an animation action runs, so finding it takes no heap block.
TEST_F(ActionManagerTest, TheAnimationPlayerIsTheFirstLiveOneAndFindingItTakesNoHeapBlock)
{
    CWorldObject* object = NewObject("actor");
    auto* manager = Attach(
        *object, new CObjectComponent_ActionManager(CIndexedString(CString("actions"), CIndexedString::NoNumber)));
    EXPECT_EQ(manager->GetAnimationPlayer(), nullptr);
    Attach(*object, new CObjectComponent_Faction(CIndexedString(CString("side"), CIndexedString::NoNumber)));
    auto* leaving = Attach(*object, new CFakeAnimationPlayer("leaving"));
    auto* staying = Attach(*object, new CFakeAnimationPlayer("staying"));
    auto* later = Attach(*object, new CFakeAnimationPlayer("later"));
    // The last one added is taken; once it and the first are leaving, the first live one in component order stands in.
    EXPECT_EQ(manager->GetAnimationPlayer(), later);
    object->RemoveObjectComponent(*later, false);
    object->RemoveObjectComponent(*leaving, false);
    ASSERT_TRUE(leaving->IsPendingRemoval());

    const size_t before = AllocationCounter::Count();
    CInterface_SimpleAnimationPlayer* found = nullptr;
    for (int i = 0; i < 100; ++i)
        found = manager->GetAnimationPlayer();
    EXPECT_EQ(AllocationCounter::Count() - before, 0u);
    EXPECT_EQ(found, staying);
}
