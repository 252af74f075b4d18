// Perform-action goal: queues its action with preempt, lives while the manager's queue holds anything, cancels its
// action on an early exit, and fails without a manager or an action.

#include "framework/AI/goals/AIGoal_PerformAction.h"

#include "IdleGoalSupport.h"
#include "support/StdoutCapture.h"

namespace
{
using PerformActionTest = IdleGoalTest;

// Puts a space after each entry, the last one too, which is why the expected strings below end in
// a space. An empty log gives an empty string.
std::string Joined(const std::vector<std::string>& log)
{
    std::string text;
    for (const std::string& entry : log)
        text += entry + " ";
    return text;
}
} // namespace

TEST_F(PerformActionTest, QueuedBehindARunningActionItStaysActiveUntilTheWholeQueueHasEnded)
{
    CActionProbe* first = Probe("first");
    Manager->QueueAction(*first, false);
    CActionProbe* mine = Probe("mine");
    auto& goal = Own(new CAIGoal_PerformAction(*mine));
    goal.OnActivate();
    EXPECT_EQ(goal.GetStatus(), EAIGoalStatus::Active);
    // Equal priority: no preemption, it waits behind the running one.
    ASSERT_EQ(Manager->GetQueue().size(), 2u);
    EXPECT_EQ(Manager->GetQueue()[1].Get(), mine);
    EXPECT_EQ(goal.Update(0.1f), EAIGoalStatus::Active);

    // The goal goes by what the queue holds, not by which action has ended: with "first" done,
    // "mine" is still queued and the goal stays active. Three manager updates run in all, one for
    // "first" and two for "mine", the last of which sees Done and deactivates it.
    first->Done = true;
    Manager->Update(0.1f);
    EXPECT_EQ(goal.Update(0.1f), EAIGoalStatus::Active);
    Manager->Update(0.1f);
    EXPECT_EQ(goal.Update(0.1f), EAIGoalStatus::Active);
    mine->Done = true;
    Manager->Update(0.1f);
    EXPECT_EQ(goal.Update(0.1f), EAIGoalStatus::Completed);
    EXPECT_EQ(Joined(Log), "first:activate first:update first:deactivate mine:activate mine:update mine:update "
                           "mine:deactivate ");
}

TEST_F(PerformActionTest, ItPreemptsALowerPriorityActionAndAHigherOneThatClearsTheQueueKeepsItAlive)
{
    Manager->QueueAction(*Probe("low", 50), false);
    CActionProbe* mine = Probe("mine", 100);
    auto& goal = Own(new CAIGoal_PerformAction(*mine));
    goal.OnActivate();
    ASSERT_EQ(Manager->GetQueue().size(), 1u);
    EXPECT_EQ(Manager->GetQueue()[0].Get(), mine);

    CActionProbe* urgent = Probe("urgent", 200);
    // Starting "urgent" cancels and deactivates "mine", so the goal's action pointer reads null.
    // The goal is still active because the queue holds "urgent", and it completes once that has
    // ended too.
    Manager->StartAction(*urgent);
    EXPECT_EQ(goal.GetAction(), nullptr);
    EXPECT_EQ(goal.Update(0.1f), EAIGoalStatus::Active);
    urgent->Done = true;
    Manager->Update(0.1f);
    EXPECT_EQ(goal.Update(0.1f), EAIGoalStatus::Completed);
    EXPECT_EQ(Joined(Log), "low:activate low:cancel low:deactivate mine:activate mine:cancel mine:deactivate "
                           "urgent:activate urgent:update urgent:deactivate ");
}

TEST_F(PerformActionTest, AnEarlyExitCancelsTheActionOnlyWhileItExists)
{
    CActionProbe* mine = Probe("mine");
    auto& goal = Own(new CAIGoal_PerformAction(*mine));
    goal.OnActivate();
    // The exit only cancels. The deactivation follows in the next manager update, after which the
    // action is gone, so the second exit finds nothing to cancel and adds no line to the log.
    goal.OnExit();
    EXPECT_EQ(Joined(Log), "mine:activate mine:cancel ");

    Log.clear();
    Manager->Update(0.1f);
    ASSERT_EQ(goal.GetAction(), nullptr);
    goal.OnExit();
    EXPECT_EQ(Joined(Log), "mine:update mine:deactivate ");
}

TEST_F(PerformActionTest, WithoutManagerOrActionItFailsAtActivationAndAnUnqueuedActionGoesWithTheGoal)
{
    // The weak pointer shows who owns the action: it turns null when the goal is destroyed, so a
    // goal that never queued its action deletes it.
    CWeakPointer<CWorldObjectAction> unqueued(Probe("unqueued"));
    Own(new CAIGoal_PerformAction(*unqueued.Get()));
    Goal.reset();
    EXPECT_EQ(unqueued.Get(), nullptr);

    // A goal made by the class's create function has no action, so it fails although the manager
    // is still there.
    auto& nameMade = Own(dynamic_cast<CAIGoal_PerformAction*>(CreateClass_CAIGoal_PerformAction()));
    nameMade.OnActivate();
    EXPECT_EQ(nameMade.GetStatus(), EAIGoalStatus::Failed);

    Owner->RemoveObjectComponent(*Manager, true);
    Brain->OnActivate();
    CWeakPointer<CWorldObjectAction> orphan(Probe("orphan"));
    auto& managerless = Own(new CAIGoal_PerformAction(*orphan.Get()));
    managerless.OnActivate();
    EXPECT_EQ(managerless.GetStatus(), EAIGoalStatus::Failed);
    EXPECT_EQ(managerless.Update(0.1f), EAIGoalStatus::Failed);
    EXPECT_TRUE(Log.empty());
    Goal.reset();
    EXPECT_EQ(orphan.Get(), nullptr);
}

TEST_F(PerformActionTest, AManagerThatGoesWhileItRunsIsReportedAndFailsIt)
{
    auto& goal = Own(new CAIGoal_PerformAction(*Probe("mine")));
    goal.OnActivate();
    Owner->RemoveObjectComponent(*Manager, true);
    // Starts as Active so that the Failed checked below can only come from the update inside the
    // capture.
    EAIGoalStatus status = EAIGoalStatus::Active;
    const std::string output = CaptureStdoutOf([&] { status = goal.Update(0.1f); });
    EXPECT_EQ(status, EAIGoalStatus::Failed);
    EXPECT_NE(output.find("ActionManager"), std::string::npos) << output;
}
