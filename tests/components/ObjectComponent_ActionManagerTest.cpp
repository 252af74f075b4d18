#include "components/ComponentWorldSupport.h"

#include "framework/AI/WorldObjectAction.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_Faction.h"
#include "framework/graphics/Animation/Interface_SimpleAnimationPlayer.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

using ActionManagerTest = ComponentWorldTest;

// A new action replaces the running one only with a strictly higher priority, or when the running one is cancelled;
// a refused one is let go of at once, and what was queued behind the running action stays queued.
TEST_F(ActionManagerTest, StartActionReplacesTheRunningActionOnlyWithAHigherPriority)
{
    struct Case
    {
        const char* Name;
        bool HasRunning;
        int RunningPriority;
        bool RunningCancelled;
        int NewPriority;
        bool Starts;
    } const cases[] = {
        {"nothing running", false, 0, false, 0, true},
        {"lower", true, 200, false, 100, false},
        {"equal", true, 200, false, 200, false},
        {"higher", true, 200, false, 201, true},
        {"lower, below zero", true, 0, false, -1, false},
        {"cancelled running", true, 300, true, 0, true},
    };
    for (const Case& c : cases)
    {
        CWorldObject* object = NewObject("actor");
        auto* manager =
            Attach(*object, new CObjectComponent_ActionManager(CIndexedString(CString("actions"),
                                                                              CIndexedString::NoNumber)));
        CSmartPointer<CWorldObjectAction> running;
        CSmartPointer<CWorldObjectAction> queued;
        if (c.HasRunning)
        {
            running = new CWorldObjectAction(*object, c.RunningPriority);
            queued = new CWorldObjectAction(*object, 1000);
            manager->QueueAction(*running, false);
            manager->QueueAction(*queued, false);
            if (c.RunningCancelled)
                running->Cancel();
        }
        auto* fresh = new CWorldObjectAction(*object, c.NewPriority);
        CWeakPointer<CWorldObjectAction> watch(fresh);

        EXPECT_EQ(manager->StartAction(*fresh), c.Starts) << c.Name;
        const auto& queue = manager->GetQueue();
        if (c.Starts)
        {
            ASSERT_NE(watch.Get(), nullptr) << c.Name;
            EXPECT_TRUE(fresh->IsActive()) << c.Name;
            ASSERT_FALSE(queue.empty());
            EXPECT_EQ(queue.front().Get(), fresh) << c.Name;
            if (c.HasRunning)
            {
                EXPECT_TRUE(running->IsCancelled()) << c.Name;
                ASSERT_EQ(queue.size(), 2u) << c.Name;
                EXPECT_EQ(queue[1].Get(), queued.Get()) << c.Name;
            }
        }
        else
        {
            EXPECT_EQ(watch.Get(), nullptr) << c.Name;
            ASSERT_EQ(queue.size(), 2u) << c.Name;
            EXPECT_EQ(queue[0].Get(), running.Get()) << c.Name;
            EXPECT_TRUE(running->IsActive()) << c.Name;
            EXPECT_FALSE(running->IsCancelled()) << c.Name;
            EXPECT_EQ(queue[1].Get(), queued.Get()) << c.Name;
        }
        EXPECT_FALSE(queued && queued->IsActive()) << c.Name;
    }
}

namespace
{
class CEndLog : public CWorldObjectActionEventListener
{
public:
    void OnActionEnd(CWorldObjectAction& action) override { Ended.push_back(action.GetPriority()); }
    std::vector<int> Ended;
};
} // namespace

// The end listeners hear an action replaced by a start and one that finished in the update, once each; the next
// queued action then starts.
TEST_F(ActionManagerTest, EndListenersHearReplacedAndFinishedActionsOnce)
{
    CWorldObject* object = NewObject("actor");
    auto* manager = Attach(
        *object, new CObjectComponent_ActionManager(CIndexedString(CString("actions"), CIndexedString::NoNumber)));
    CEndLog log;
    auto* first = new CWorldObjectAction(*object, 1);
    first->RegisterActionEventListener(log);
    first->RegisterActionEventListener(log);
    manager->QueueAction(*first, false);
    auto* second = new CWorldObjectAction(*object, 2);
    second->RegisterActionEventListener(log);
    ASSERT_TRUE(manager->StartAction(*second));
    EXPECT_EQ(log.Ended, (std::vector<int>{1}));
    auto* third = new CWorldObjectAction(*object, 0);
    manager->QueueAction(*third, false);
    manager->Update(0.1f);
    EXPECT_EQ(log.Ended, (std::vector<int>{1}));
    second->Cancel();
    manager->Update(0.1f);
    EXPECT_EQ(log.Ended, (std::vector<int>{1, 2}));
    ASSERT_EQ(manager->GetQueue().size(), 1u);
    EXPECT_TRUE(manager->GetQueue().front()->IsActive());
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
    Attach(*object, new CFakeAnimationPlayer("later"));
    EXPECT_EQ(manager->GetAnimationPlayer(), leaving);
    object->RemoveObjectComponent(*leaving, false);
    ASSERT_TRUE(leaving->IsPendingRemoval());

    const size_t before = AllocationCounter::Count();
    CInterface_SimpleAnimationPlayer* found = nullptr;
    for (int i = 0; i < 100; ++i)
        found = manager->GetAnimationPlayer();
    EXPECT_EQ(AllocationCounter::Count() - before, 0u);
    EXPECT_EQ(found, staying);
}
