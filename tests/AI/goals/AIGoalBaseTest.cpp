// The goal protocol: sub-goals run front first, one step per call, and failures and completions travel upward.

#include "AI/goals/RecordingGoals.h"

#include "framework/AI/goals/AIGoal_Null.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/core/WorldObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Checks the goal protocol by its traces. The sub-goals are recording goals that write their calls
// into a shared journal as "label.call ", and a test steps Parent and compares the text that Take
// returns. Statuses are set from outside to stand for a goal that finishes or fails. Parent is
// declared last and so destroyed first, while the journal and the brain that its remaining
// sub-goals refer to still exist.
class AIGoalBaseTest : public testing::Test
{
protected:
    AIGoalBaseTest() : Parent(Journal, "parent") { Parent.SetOwner(&Brain); }

    // Puts a heap-allocated goal in front of the earlier ones and hands it to Parent. The
    // reference is good only until Parent removes that goal.
    CRecordingGoal& Add(const char* label)
    {
        auto* goal = new CRecordingGoal(Journal, label);
        Parent.AddSubGoal(*goal);
        return *goal;
    }

    SJournal Journal;
    CObjectComponent_AIBrain Brain{CIndexedString(CString("Brain"), CIndexedString::NoNumber)};
    CRecordingGoal Parent;
};
} // namespace

TEST_F(AIGoalBaseTest, NoSubGoalsCompleteAtOnceCallingNothing)
{
    EXPECT_EQ(Parent.UpdateSubGoals(0.1f), EAIGoalStatus::Completed);
    EXPECT_EQ(Journal.Take(), "");
}

// A finished front goal costs a call of its own. With b completed, the next call only removes b
// and still returns Active because a is waiting; the call after that activates a. When a
// completes, its removal empties the list, and that same call returns Completed.
TEST_F(AIGoalBaseTest, TheNewestSubGoalRunsFirstAndEachStepTakesOneCall)
{
    CRecordingGoal& a = Add("a");
    CRecordingGoal& b = Add("b");
    EXPECT_EQ(a.GetBrain(), &Brain);
    EXPECT_EQ(Parent.UpdateSubGoals(0.1f), EAIGoalStatus::Active);
    EXPECT_EQ(Journal.Take(), "b.activate b.update ");
    EXPECT_EQ(Parent.UpdateSubGoals(0.1f), EAIGoalStatus::Active);
    EXPECT_EQ(Journal.Take(), "b.update ");

    b.SetStatus(EAIGoalStatus::Completed);
    // Removed one call later, the next activated the call after.
    EXPECT_EQ(Parent.UpdateSubGoals(0.1f), EAIGoalStatus::Active);
    EXPECT_EQ(Journal.Take(), "b.exit b.delete ");
    EXPECT_EQ(Parent.UpdateSubGoals(0.1f), EAIGoalStatus::Active);
    EXPECT_EQ(Journal.Take(), "a.activate a.update ");

    a.SetStatus(EAIGoalStatus::Completed);
    EXPECT_EQ(Parent.UpdateSubGoals(0.1f), EAIGoalStatus::Completed);
    EXPECT_EQ(Journal.Take(), "a.exit a.delete ");
}

// Unlike a completed goal, a failed one is not removed: both sub-goals remain and the failed one
// keeps its place in front. Only its inner goal is exited and deleted.
TEST_F(AIGoalBaseTest, AFailedFrontFailsAtOnceLosingItsOwnSubGoalsButStaying)
{
    Add("later");
    CRecordingGoal& failing = Add("failing");
    failing.AddSubGoal(*new CRecordingGoal(Journal, "inner"));
    failing.SetStatus(EAIGoalStatus::Failed);

    EXPECT_EQ(Parent.UpdateSubGoals(0.1f), EAIGoalStatus::Failed);
    EXPECT_EQ(Journal.Take(), "inner.exit inner.delete ");
    ASSERT_EQ(Parent.GetSubGoals().size(), 2u);
    EXPECT_EQ(Parent.GetSubGoals().front(), &failing);
    EXPECT_TRUE(failing.GetSubGoals().empty());
}

TEST_F(AIGoalBaseTest, AGoalThatNeverTurnsActiveIsActivatedAgainEveryCall)
{
    CRecordingGoal& lazy = Add("lazy");
    // Makes the recorded activation leave the status at Inactive. Activation depends on that
    // status, so each call activates the goal again before updating it.
    lazy.ActivateSets = false;
    Parent.UpdateSubGoals(0.1f);
    Parent.UpdateSubGoals(0.1f);
    EXPECT_EQ(Journal.Take(), "lazy.activate lazy.update lazy.activate lazy.update ");
    EXPECT_EQ(lazy.GetStatus(), EAIGoalStatus::Inactive);
}

TEST_F(AIGoalBaseTest, DeletingAGoalExitsEverySubGoalAlsoThoseNeverActivated)
{
    auto* outer = new CRecordingGoal(Journal, "outer");
    Parent.AddSubGoal(*outer);
    outer->AddSubGoal(*new CRecordingGoal(Journal, "x"));
    outer->AddSubGoal(*new CRecordingGoal(Journal, "y"));
    // Empties the journal, so that only the removal is compared.
    Journal.Take();
    Parent.RemoveSubGoals();
    // The outer goal's entries come before those of its sub-goals, which then go front first: y
    // was added last and so leaves before x.
    EXPECT_EQ(Journal.Take(), "outer.exit outer.delete y.exit y.delete x.exit x.delete ");
    EXPECT_TRUE(Parent.GetSubGoals().empty());
}

TEST_F(AIGoalBaseTest, SetOwnerPointsTheWholeTreeAtOneBrainAndItsOwner)
{
    CWorldObject owner(CIndexedString(CString("Owner"), CIndexedString::NoNumber));
    auto* brain = new CObjectComponent_AIBrain(CIndexedString(CString("Other"), CIndexedString::NoNumber));
    owner.AddObjectComponent(*brain, true);
    CRecordingGoal& child = Add("child");
    auto* grandchild = new CRecordingGoal(Journal, "grandchild");
    child.AddSubGoal(*grandchild);

    Parent.SetOwner(brain);
    // The casts give the list one element type, which a braced list in a range-for needs.
    for (CAIGoalBase* goal : {static_cast<CAIGoalBase*>(&Parent), static_cast<CAIGoalBase*>(&child),
                              static_cast<CAIGoalBase*>(grandchild)})
    {
        EXPECT_EQ(goal->GetBrain(), brain);
        EXPECT_EQ(goal->GetOwnerObject(), &owner);
    }
    // The local owner and its brain are gone when the test ends, but Parent lives on in the
    // fixture, so it must point back at the fixture's brain.
    Parent.SetOwner(&Brain);
}

TEST(AIGoalBase, GoalsAreNamedFromTheObjectBaseCounterAndStartInactive)
{
    std::unique_ptr<CObjectBase> plain(Class_CAIGoalBase.GetFactory()());
    std::unique_ptr<CObjectBase> null(Class_CAIGoal_Null.GetFactory()());
    for (CObjectBase* made : {plain.get(), null.get()})
    {
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetName().GetBaseString(), CString("CObjectBase"));
        auto* goal = dynamic_cast<CAIGoalBase*>(made);
        ASSERT_NE(goal, nullptr);
        EXPECT_EQ(goal->GetStatus(), EAIGoalStatus::Inactive);
    }
    // The plain base goal does nothing: activation leaves it Inactive, and Update returns
    // Completed without storing that as its status. The null goal below instead reports Active and
    // so does not finish.
    auto* goal = static_cast<CAIGoalBase*>(plain.get());
    goal->OnActivate();
    EXPECT_EQ(goal->Update(0.1f), EAIGoalStatus::Completed);
    EXPECT_EQ(goal->GetStatus(), EAIGoalStatus::Inactive);
    EXPECT_EQ(static_cast<CAIGoalBase*>(null.get())->Update(0.1f), EAIGoalStatus::Active);
}

// Freed goals' blocks are kept for the next goals; the address checker still catches a goal used after its delete
// (a full pool hands the block back to the heap).
#if defined(__SANITIZE_ADDRESS__)
TEST(AIGoalBaseDeathTest, AGoalUsedAfterItsDeleteIsCaughtThoughItsBlockIsKept)
{
    // Runs the dying part in a newly started process instead of a bare fork, which is the
    // dependable choice when other threads may exist.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The pattern accepts both reports: poison for a block still kept in the pool, free for one
    // that went back to the heap. The volatile variable keeps the read from being optimised away.
    EXPECT_DEATH(
        {
            auto* goal = new CAIGoal_Null(CIndexedString(CString("gone"), CIndexedString::NoNumber));
            delete goal;
            volatile int status = static_cast<int>(goal->GetStatus());
            (void)status;
        },
        "use-after-(poison|free)");
}
#endif
