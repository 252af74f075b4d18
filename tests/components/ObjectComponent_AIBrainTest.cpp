// The brain's frame: evaluators asked in order, goals adopted, kept, replaced and run; pausing, the movement block,
// scripted targets and the debug text; its properties and its XML.

#include "AI/goals/RecordingGoals.h"
#include "components/ComponentWorldSupport.h"

#include "framework/AI/AIDebugFlags.h"
#include "framework/AI/goals/AIArrivalTestModifier_WheeledVehicle.h"
#include "framework/AI/goals/AIComputeDestinationModifier_WheeledVehicle.h"
#include "framework/AI/goals/AIGoalEvaluator_Idle.h"
#include "framework/AI/goals/AIGoalEvaluator_WaitForPlayer.h"
#include "framework/AI/goals/AIGotoModifier_VehicleAvoidance.h"
#include "framework/AI/goals/AISteeringModifier_Simple.h"
#include "framework/AI/pathfinding/PathNodeTestDest.h"
#include "framework/AI/pathfinding/PathNodeTestStart.h"
#include "framework/AI/pathfinding/PathNodeTest_Distance.h"
#include "framework/AI/pathfinding/PathNodeTest_DistanceNoLOS.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_PlayerInput.h"
#include "framework/core/Message_SetTarget.h"
#include "framework/graphics/DebugRender.h"
#include "framework/graphics/GraphicsObject_DebugText.h"
#include "support/LogLines.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Recording evaluators and goals write a "label.event" entry for each call they get into one
// shared journal, and Frame returns the entries of a single brain update as a string. A full frame
// ticks the enabled evaluators, asks them in index order until one fires, creates or modifies a
// goal, then activates and updates it. The expected strings therefore pin the order of calls
// between objects as well as the calls themselves. The later tests configure a brain from XML,
// inspect the result and compare what it writes back.
const CIndexedString ScriptedMoveTarget("ScriptedMoveTarget", CIndexedString::NoNumber);

class AIBrainTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, since the owner is made in its world.
        ComponentWorldTest::SetUp();
        Owner = NewObject("Guard");
        Brain = Attach(*Owner, new CObjectComponent_AIBrain(Named("Brain")));
    }

    // The brain takes ownership of the evaluator, so the returned reference is good only as long
    // as the evaluator stays in its slot. Without a brain argument the fixture's own brain is
    // used.
    CRecordingEvaluator& Place(int index, const char* label, CObjectComponent_AIBrain* brain = nullptr)
    {
        auto* evaluator = new CRecordingEvaluator(Journal, label);
        (brain ? brain : Brain)->SetEvaluator(index, evaluator);
        return *evaluator;
    }
    // The first Take throws away whatever was recorded since the last frame, such as a replaced
    // evaluator going away, so the result holds the events of this update alone.
    std::string Frame()
    {
        Journal.Take();
        Brain->Update(0.1f);
        return Journal.Take();
    }

    // One journal serves all evaluators and goals of a test; separate ones could not show the
    // order between two objects.
    SJournal Journal;
    CWorldObject* Owner = nullptr;
    CObjectComponent_AIBrain* Brain = nullptr;
};
} // namespace

TEST_F(AIBrainTest, TheFirstFiringEvaluatorKeepsItsGoalUntilItStopsThenTheNextTakesOverAtOnce)
{
    CRecordingEvaluator& a = Place(0, "a");
    Place(1, "b");
    // Both evaluators are ticked, but b is not asked because a has already fired. The goal is
    // created, reported back to its evaluator with created, and activated and updated in the same
    // frame.
    EXPECT_EQ(Frame(), "a.tick b.tick a.evaluate a.create a.created agoal.activate agoal.update ");
    // When the same evaluator fires again its running goal is passed to modify; no new goal is
    // made and activate does not come again.
    EXPECT_EQ(Frame(), "a.tick b.tick a.evaluate a.modify agoal.update ");
    EXPECT_EQ(Brain->GetCurrentEvaluator(), &a);

    a.Score = 0.0f;
    // The new goal is created before the old one is exited and deleted. This order lets the brain
    // keep the old goal if creation yields nothing.
    EXPECT_EQ(Frame(), "a.tick b.tick a.evaluate b.evaluate b.create agoal.exit agoal.delete b.created "
                       "bgoal.activate bgoal.update ");
}

namespace
{
// Places a new evaluator far past the end of its brain's list, so the list moves, from its own update or evaluation.
class CGrowingEvaluator : public CRecordingEvaluator
{
public:
    using CRecordingEvaluator::CRecordingEvaluator;
    // Growing comes after the recorded tick, so the journal shows this evaluator's own entry
    // before anything the new one does.
    void Update(float dt) override
    {
        CRecordingEvaluator::Update(dt);
        if (OnUpdate)
            Grow();
    }
    // The score is taken before the list changes and is returned even if this evaluator has just
    // been replaced, so the brain must check the slot again before it trusts a firing score.
    float Evaluate(const CObjectComponent_AIBrain& brain) const override
    {
        const float score = CRecordingEvaluator::Evaluate(brain);
        if (!OnUpdate)
            Grow();
        return score;
    }
    // Placed limits this to one new evaluator and is mutable because Evaluate is const. It is
    // written after SetEvaluator returns: when Index is this evaluator's own slot, the brain has
    // replaced it by then and must still keep it alive for the write.
    void Grow() const
    {
        if (!Placed)
            Target->SetEvaluator(Index, new CRecordingEvaluator(Journal, "n"));
        Placed = true;
    }

    // Held as a separate pointer because Evaluate gets its brain as const and could not call
    // SetEvaluator through it.
    CObjectComponent_AIBrain* Target = nullptr;
    int Index = 0;
    bool OnUpdate = true;
    mutable bool Placed = false;
};
} // namespace

TEST_F(AIBrainTest, AnEvaluatorPlacedPastTheEndDuringAWalkIsReachedByThatWalk)
{
    // An evaluator placed during the tick walk is both ticked and asked. One placed during
    // evaluation has missed the tick walk, so its line has no n.tick. The second index is higher
    // because the list has already grown to 41 entries in the first case.
    const struct
    {
        bool onUpdate;
        int index;
        const char* frame;
    } cases[] = {
        {true, 40, "g.tick b.tick n.tick g.evaluate b.evaluate n.evaluate n.create n.created ngoal.activate ngoal.update "},
        {false, 80, "g.tick b.tick g.evaluate b.evaluate n.evaluate n.create n.created ngoal.activate ngoal.update "},
    };
    for (const auto& c : cases)
    {
        auto* grower = new CGrowingEvaluator(Journal, "g");
        grower->Target = Brain;
        grower->OnUpdate = c.onUpdate;
        grower->Index = c.index;
        // g and b must not fire, or the walk would stop before it reaches the new evaluator.
        grower->Score = 0.0f;
        Brain->SetEvaluator(0, grower);
        Place(1, "b").Score = 0.0f;
        EXPECT_EQ(Frame(), c.frame) << c.onUpdate;
        ASSERT_EQ(Brain->GetEvaluators().size(), static_cast<size_t>(c.index) + 1);
        // Dropping the goal and emptying the slot keeps the first case out of the second: a goal
        // left running would add its exit and delete to the next expected line.
        Brain->SetGoal(nullptr);
        Brain->SetEvaluator(c.index, nullptr);
        Journal.Take();
    }
}

// An evaluator whose condition replaces it is not chosen, even when it fires, and lives until the frame is done: the
// walk goes on to the next, and the replacement is asked from the next frame on.
TEST_F(AIBrainTest, AnEvaluatorReplacedByItsOwnEvaluationIsNotChosenAndOutlivesTheCall)
{
    auto* replaced = new CGrowingEvaluator(Journal, "g");
    replaced->Target = Brain;
    replaced->OnUpdate = false;
    replaced->Index = 0;
    Brain->SetEvaluator(0, replaced);
    Place(1, "b");
    // g fires with its default score but no longer holds slot 0, so the walk goes on to b. It is
    // freed after b's goal has been adopted and before that goal is activated.
    EXPECT_EQ(Frame(), "g.tick b.tick g.evaluate b.evaluate b.create b.created g.gone bgoal.activate bgoal.update ");
    EXPECT_EQ(Brain->GetEvaluators().size(), 2u);
    // The replacement sits in slot 0, ahead of b, so it takes over although b's goal is still
    // running.
    EXPECT_EQ(Frame(), "n.tick b.tick n.evaluate n.create bgoal.exit bgoal.delete n.created ngoal.activate "
                       "ngoal.update ");
}

TEST_F(AIBrainTest, AScoreFiresFromPoint999)
{
    // The limit itself counts as firing: 0.999 makes a goal and 0.998 does not.
    for (float score : {0.999f, 0.998f})
    {
        CRecordingEvaluator& only = Place(0, "e");
        only.Score = score;
        EXPECT_EQ(Brain->GetCurrentGoal() != nullptr, false);
        Frame();
        EXPECT_EQ(Brain->GetCurrentGoal() != nullptr, score >= 0.999f) << score;
        // Clears the goal so that the next score starts without one, as the check at the top of
        // the loop expects.
        Brain->SetGoal(nullptr);
    }
}

TEST_F(AIBrainTest, AnEvaluatorThatMakesNoGoalLeavesGoalAndEvaluatorAlone)
{
    CRecordingEvaluator& a = Place(0, "a");
    CRecordingEvaluator& b = Place(1, "b");
    b.MakesGoals = false;
    Frame();
    a.Score = 0.0f;
    // b fires and is asked for a goal but returns none, so a's goal goes on. It gets no a.modify,
    // because a was not the evaluator chosen in this frame.
    EXPECT_EQ(Frame(), "a.tick b.tick a.evaluate b.evaluate b.create agoal.update ");
    EXPECT_EQ(Brain->GetCurrentGoal(), a.LastGoal);
    EXPECT_EQ(Brain->GetCurrentEvaluator(), &a);
}

TEST_F(AIBrainTest, ADisabledEvaluatorIsNeitherUpdatedNorAskedUntilEnabledAgain)
{
    Place(0, "a");
    Place(1, "b");
    Brain->EnableEvaluator(0, false);
    // Slot 7 lies past the end of a list of two. The call must be harmless, and the disabled state
    // is remembered for the index all the same.
    Brain->EnableEvaluator(7, false);
    EXPECT_EQ(Frame(), "b.tick b.evaluate b.create b.created bgoal.activate bgoal.update ");
    EXPECT_FALSE(Brain->IsEvaluatorEnabled(0));
    EXPECT_FALSE(Brain->IsEvaluatorEnabled(7));
    Brain->EnableEvaluator(0, true);
    // Once enabled, slot 0 comes before slot 1 again, so a replaces b's running goal in the first
    // frame.
    EXPECT_EQ(Frame(), "a.tick b.tick a.evaluate a.create bgoal.exit bgoal.delete a.created agoal.activate "
                       "agoal.update ");
}

TEST_F(AIBrainTest, ACompletedGoalIsReplacedNextFrameOrDroppedWhenNothingFires)
{
    CRecordingEvaluator& a = Place(0, "a");
    Frame();
    a.LastGoal->SetStatus(EAIGoalStatus::Completed);
    // The same evaluator fires again, but a finished goal is not modified: a new one is created
    // and the old one then leaves with exit and delete.
    EXPECT_EQ(Frame(), "a.tick a.evaluate a.create agoal.exit agoal.delete a.created agoal.activate agoal.update ");

    // LastGoal now points to the goal made in the frame above; the one marked Completed has been
    // deleted.
    a.LastGoal->SetStatus(EAIGoalStatus::Failed);
    a.Score = 0.0f;
    EXPECT_EQ(Frame(), "a.tick a.evaluate agoal.exit agoal.delete ");
    EXPECT_EQ(Brain->GetCurrentGoal(), nullptr);
    // The evaluator is cleared together with the goal, so no evaluator counts as current while
    // nothing runs.
    EXPECT_EQ(Brain->GetCurrentEvaluator(), nullptr);
}

TEST_F(AIBrainTest, NoEvaluatorsRunTheGoalButNeverMakeOne)
{
    EXPECT_EQ(Frame(), "");
    auto* goal = new CRecordingGoal(Journal, "g");
    goal->SetOwner(Brain);
    Brain->SetGoal(goal);
    // Frame discards earlier entries, so finding g.activate here shows that SetGoal only stores
    // the goal and the next update activates it.
    EXPECT_EQ(Frame(), "g.activate g.update ");
}

TEST_F(AIBrainTest, APauseStopsEverythingUntilEveryRequestIsTakenBack)
{
    Place(0, "a");
    // The address serves as the requester's identity; the value is not used.
    int requester = 0;
    Brain->RequestPause(&requester);
    // Requests are counted even for the same requester: two requests need two releases, so the
    // brain is still paused after the first release.
    Brain->RequestPause(&requester);
    EXPECT_EQ(Frame(), "");
    Brain->ReleasePause(&requester);
    EXPECT_EQ(Frame(), "");
    Brain->ReleasePause(&requester);
    EXPECT_NE(Frame(), "");
}

TEST_F(AIBrainTest, BlockingUserMovementFollowsWhetherAGoalRunsAndHoldsWhilePaused)
{
    auto* input = Attach(*Owner, new CObjectComponent_PlayerInput(Named("Input")));
    CRecordingEvaluator& a = Place(0, "a");
    Frame();
    EXPECT_TRUE(input->GetAllowMovement()) << "the block is off by default";

    Brain->BlocksUserMovementInput = true;
    Frame();
    EXPECT_FALSE(input->GetAllowMovement());

    a.Score = 0.0f;
    // The goal is finished and nothing fires, so an unpaused brain would drop the goal and lift
    // the block in its next frame. This makes the paused frame a real check that the block is
    // held.
    a.LastGoal->SetStatus(EAIGoalStatus::Completed);
    int requester = 0;
    Brain->RequestPause(&requester);
    Frame();
    EXPECT_FALSE(input->GetAllowMovement()) << "a paused brain keeps its block";
    Brain->ReleasePause(&requester);
    // The first frame after the release drops the finished goal, finds nothing to run and allows
    // movement again.
    Frame();
    EXPECT_TRUE(input->GetAllowMovement());
}

// A brain that stops for good, deactivated or removed while its goal held the player still, lets the player move.
TEST_F(AIBrainTest, ABrainDeactivatedOrRemovedWhileBlockingReleasesThePlayerInput)
{
    // Deactivation comes first because removal leaves no brain for another round.
    for (const bool removed : {false, true})
    {
        SCOPED_TRACE(removed ? "removed" : "deactivated");
        auto* input = Attach(*Owner, new CObjectComponent_PlayerInput(Named("Input")));
        // Undoes the deactivation of the first round; otherwise the brain would not run in the
        // second.
        Brain->Activate(true);
        Place(0, "a");
        Brain->BlocksUserMovementInput = true;
        Frame();
        ASSERT_FALSE(input->GetAllowMovement());
        if (removed)
        {
            Owner->RemoveObjectComponent(*Brain, true);
            // The pointer is cleared so that nothing after this can reach the removed brain.
            Brain = nullptr;
        }
        else
            Brain->Activate(false);
        EXPECT_TRUE(input->GetAllowMovement());
        // Each round attaches an input component of its own, so this one is removed before the
        // next arrives.
        Owner->RemoveObjectComponent(*input, true);
    }
}

TEST_F(AIBrainTest, SetTargetMessagesFillTheScriptedMoveTargetAndAreNotHandled)
{
    CWorldObject* target = NewObject("Target");
    CMessage_SetTarget message(Named("Message"));
    message.Target = target;
    // The first pass fills the reference property that a new brain already has. The second puts a
    // float under the same name, which the message must replace with a reference.
    for (bool replaceOtherType : {false, true})
    {
        if (replaceOtherType)
        {
            const CProperty_Float number(3.0f);
            Brain->GetProperties().SetProperty(ScriptedMoveTarget, &number);
        }
        // The result is false although the property was set, so a caller cannot take it as a sign
        // that the message had no effect.
        EXPECT_FALSE(Brain->HandleMessage(message));
        const auto* reference =
            dynamic_cast<const CProperty_ObjectReference*>(Brain->GetProperties().GetProperty(ScriptedMoveTarget));
        ASSERT_NE(reference, nullptr);
        EXPECT_EQ(reference->GetObject(), target);
    }
    // A message without a target must be accepted as well and gives the same result.
    CMessage_SetTarget nobody(Named("Nobody"));
    EXPECT_FALSE(Brain->HandleMessage(nobody));
}

TEST_F(AIBrainTest, DeactivationDropsTheGoalWithoutExitAndChoiceStartsAfresh)
{
    CRecordingEvaluator& a = Place(0, "a");
    Frame();
    Journal.Take();
    Brain->Activate(false);
    // Deactivation deletes the goal without the exit call that a replaced or finished goal gets,
    // so a goal's cleanup cannot rely on exit alone.
    EXPECT_EQ(Journal.Take(), "agoal.delete ");
    EXPECT_EQ(Brain->GetCurrentEvaluator(), nullptr);
    Brain->Activate(true);
    // Nothing is left from before, so a fires as if for the first time: its goal is created rather
    // than modified.
    EXPECT_EQ(Frame(), "a.tick a.evaluate a.create a.created agoal.activate agoal.update ");
    EXPECT_EQ(Brain->GetCurrentGoal(), a.LastGoal);
}

TEST_F(AIBrainTest, AGoalWhoseOwnerLeavesTheWorldDuringItsUpdateIsFreedAfterwards)
{
    class CLeavingGoal : public CRecordingGoal
    {
    public:
        using CRecordingGoal::CRecordingGoal;
        // Deactivating the brain drops this goal while its own Update is still on the stack. The
        // lines after the call use its members, so the brain has to put off the deletion until
        // Update returns.
        EAIGoalStatus Update(float dt) override
        {
            GetBrain()->Activate(false);
            Journal.Add(Label, "after");
            return CRecordingGoal::Update(dt);
        }
    };
    auto* goal = new CLeavingGoal(Journal, "g");
    // The owner must be set before the goal runs, because Update reaches the brain through
    // GetBrain().
    goal->SetOwner(Brain);
    Brain->SetGoal(goal);
    // g.delete comes last, after both entries written behind the deactivation, and there is no
    // g.exit.
    EXPECT_EQ(Frame(), "g.activate g.after g.update g.delete ");
    EXPECT_EQ(Brain->GetCurrentGoal(), nullptr);
}

namespace
{
// Hands its brain a new goal from inside a call into the current one, then goes on with that call: the goal it
// replaced must live until the call returns.
class CGoalSwappingGoal : public CRecordingGoal
{
public:
    using CRecordingGoal::CRecordingGoal;
    EAIGoalStatus Update(float dt) override
    {
        GetBrain()->SetGoal(new CRecordingGoal(Journal, "s"));
        // This entry and the base call read members of a goal that has already been replaced.
        Journal.Add(Label, "after");
        return CRecordingGoal::Update(dt);
    }
};

// Swaps the goal from inside ModifyGoal, while the brain is still handing the old goal to its
// evaluator. Target is needed because the brain argument is const.
class CGoalSwappingEvaluator : public CRecordingEvaluator
{
public:
    using CRecordingEvaluator::CRecordingEvaluator;
    void ModifyGoal(const CObjectComponent_AIBrain& brain, CAIGoalBase* goal) override
    {
        CRecordingEvaluator::ModifyGoal(brain, goal);
        Target->SetGoal(new CRecordingGoal(Journal, "s"));
        Journal.Add(Label, "after");
    }
    CObjectComponent_AIBrain* Target = nullptr;
};
} // namespace

TEST_F(AIBrainTest, AGoalReplacedDuringACallIntoItIsExitedAtOnceAndFreedWhenTheCallReturns)
{
    {
        SCOPED_TRACE("from the goal's own update");
        auto* goal = new CGoalSwappingGoal(Journal, "g");
        goal->SetOwner(Brain);
        Brain->SetGoal(goal);
        // The exit happens inside SetGoal, the deletion after Update has returned. The new goal is
        // not started in this frame; it is activated in the next.
        EXPECT_EQ(Frame(), "g.activate g.exit g.after g.update g.delete ");
        EXPECT_EQ(Frame(), "s.activate s.update ");
        Brain->SetGoal(nullptr);
    }
    {
        SCOPED_TRACE("from the evaluator adjusting it");
        auto* evaluator = new CGoalSwappingEvaluator(Journal, "a");
        evaluator->Target = Brain;
        Brain->SetEvaluator(0, evaluator);
        // The first frame creates the goal. ModifyGoal, where the swap happens, is first called in
        // the second.
        Frame();
        // Goals are modified before they are run, so here the new goal is activated and updated in
        // the same frame, unlike a swap made during Update.
        EXPECT_EQ(Frame(), "a.tick a.evaluate a.modify agoal.exit a.after agoal.delete s.activate s.update ");
        EXPECT_EQ(Brain->GetCurrentEvaluator(), evaluator) << "the evaluator stays while its goal is replaced";
    }
}

TEST_F(AIBrainTest, EvaluatorIndicesOutOfRangeAreRefusedAndGapsSkippedAndReportedOnce)
{
    // Placing at index 2 makes a list of three and leaves slots 0 and 1 empty, which are the gaps
    // the last check needs.
    Place(2, "c");
    for (int index : {-1, 256})
    {
        CLogLines log;
        Journal.Take();
        CaptureStdoutOf([&] { Place(index, "bad"); });
        EXPECT_TRUE(log.Contains("ERROR: CObjectComponent_AIBrain::SetEvaluator(): index " + std::to_string(index)))
            << log.Text;
        // A refused evaluator is deleted at once, so the caller does not have to free it, and the
        // list keeps its size.
        EXPECT_EQ(Journal.Take(), "bad.gone ");
    }
    EXPECT_EQ(Brain->GetEvaluators().size(), 3u);

    std::string output = CaptureStdoutOf([&] {
        EXPECT_EQ(Frame(), "c.tick c.evaluate c.create c.created cgoal.activate cgoal.update ");
        Frame();
    });
    // Two gaps are passed over in each of two frames, yet the message appears once; both frames
    // have to run inside the capture for that count to mean anything.
    EXPECT_EQ(CountOccurrences(output, "Assert! Evaluators[i]"), 1u) << output;
}

TEST_F(AIBrainTest, ReplacingTheCurrentEvaluatorKeepsTheGoalRunning)
{
    Place(0, "a");
    Frame();
    Journal.Take();
    Place(0, "z");
    // Outside an update nothing is still using the old evaluator, so it is freed within
    // SetEvaluator itself.
    EXPECT_EQ(Journal.Take(), "a.gone ");
    // The new evaluator does not inherit the goal: the goal keeps running with no current
    // evaluator.
    EXPECT_EQ(Brain->GetCurrentEvaluator(), nullptr);
    EXPECT_NE(Brain->GetCurrentGoal(), nullptr);
}

TEST_F(AIBrainTest, DebugTextListsTheEvaluatorsAboveTheOwnerPerBrain)
{
    std::unique_ptr<CGraphicsObject_DebugText> drawable;
    // It looks for its font, which the test folder lacks.
    CaptureStdoutOf([&] { drawable.reset(new CGraphicsObject_DebugText()); });
    CGraphicsObject_DebugText& text = *drawable;
    // A global pointer to a local object: it is set back to null below, before the drawable is
    // destroyed.
    CDebugRender::DefaultTextRenderer = &text;
    Owner->SetPosition(C3DVector(10.0f, 20.0f, 30.0f));
    auto* second = Attach(*Owner, new CObjectComponent_AIBrain(Named("Second")));
    Place(0, "a");
    CRecordingEvaluator& b = Place(1, "b");
    b.Score = 0.0f;
    Place(0, "c", second);

    Frame();
    EXPECT_TRUE(text.GetWorldTextObjects().empty()) << "drawn only behind the switch";
    GAIBrainDrawDebugInfo = true;
    Frame();
    // Frame updates the fixture's brain alone, so the second brain is updated by hand while the
    // switch is still on.
    second->Update(0.1f);
    GAIBrainDrawDebugInfo = false;
    CDebugRender::DefaultTextRenderer = nullptr;

    const auto& drawn = text.GetWorldTextObjects();
    ASSERT_EQ(drawn.size(), 2u);
    // The recording evaluators carry the base's class record.
    EXPECT_EQ(std::string(drawn[0].Text.c_str()), "->CAIGoalEvaluatorBase\n CAIGoalEvaluatorBase\n");
    // An arrow marks the current evaluator and a space the others. The second brain has a single
    // evaluator, so its text is a single line.
    EXPECT_EQ(std::string(drawn[1].Text.c_str()), "->CAIGoalEvaluatorBase\n");
    EXPECT_EQ(drawn[0].Position.Y, 20.0f);
    // Texts of brains on one owner are stacked: the first is at the owner's height of 20, the
    // second 100 units above it, so they do not overlap.
    EXPECT_EQ(drawn[1].Position.Y, 120.0f);
    EXPECT_EQ(drawn[1].Position.X, 10.0f);
    EXPECT_EQ(drawn[0].Color.g, 0.5f);
    EXPECT_EQ(drawn[0].Color.b, 1.0f);
    EXPECT_EQ(drawn[0].ScaleX, 1.0f);
}

// [SECTION] Properties and XML

namespace
{
// The input holds several irregular cases: goals in lower case, slot 2 listed before a goal
// without an index, which goes to slot 0, one property that overrides a default and one that is
// new, and node tests whose index attributes contradict their order.
const char* const ConfiguredBrain =
    "<Component class='CObjectComponent_AIBrain' name='Configured'>"
    "<Settings BlocksUserMovementInput='true' ActionManager='Hands' UpdateInterval='0.25' FarUpdateInterval='2'"
    " FullUpdateDistance='500' FarUpdateDistance='3000'/>"
    "<goals>"
    "<Goal index='2' class='CAIGoalEvaluator_Idle'><Scripting callback='OnIdle' condition='IsCalm'/></Goal>"
    "<Goal class='CAIGoalEvaluator_WaitForPlayer'/>"
    "</goals>"
    "<Properties><Property name='Custom' type='float' value='7'/>"
    "<Property name='DesiredSpeed' type='float' value='250'/></Properties>"
    "<Modifiers>"
    "<Steering class='CAISteeringModifier_Simple'/>"
    "<Goto class='CAIGotoModifier_VehicleAvoidance'/>"
    "<ArrivalTest class='CAIArrivalTestModifier_WheeledVehicle'/>"
    "<ComputeDestination class='CAIComputeDestinationModifier_WheeledVehicle'/>"
    "<ChooseSourceNode class='CPathNodeTest_Distance' index='5'/>"
    "<ChooseSourceNode class='CPathNodeTestStart' index='0'/>"
    "<ChooseSourceNodeFallback class='CPathNodeTest_DistanceNoLOS'/>"
    "<ChooseDestNode class='CPathNodeTestDest'/>"
    "<ChooseDestNode class='CPathNodeTest_DistanceNoLOS'/>"
    "<ChooseDestNodeFallback class='CPathNodeTest_Distance'/>"
    "</Modifiers>"
    "</Component>";

// Turns a brain into text, so that two configurations can be compared as strings.
std::string Written(const CObjectComponent_AIBrain& brain)
{
    CXmlElement element(CString("Component"));
    brain.WriteToXML(element, true);
    CString text;
    element.writeToString(text, CString::EmptyString, CCryptoEncoder(), CString::EmptyString);
    return text.c_str();
}

// Dereferences each entry, so the list must not contain null pointers. That suits the node tests;
// the evaluator list can have gaps and goes through ClassOf instead.
template <class T>
std::vector<std::string> ClassNames(const std::vector<CSmartPointer<T>>& objects)
{
    std::vector<std::string> names;
    for (const CSmartPointer<T>& object : objects)
        names.push_back(object->GetClass().GetName().c_str());
    return names;
}

// Gives a readable word for null, so a missing object shows up as a failed string comparison and
// not as a crash.
const char* ClassOf(const CObjectBase* object)
{
    return object ? object->GetClass().GetName().c_str() : "none";
}
} // namespace

TEST_F(AIBrainTest, ANewBrainHoldsTheEightDefaultProperties)
{
    // The checks below account for all eight: one object reference, two vectors, two flags and
    // three floats.
    EXPECT_EQ(Brain->GetProperties().size(), 8u);
    const auto* target = Brain->GetProperty<CProperty_ObjectReference>(ScriptedMoveTarget);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetObject(), nullptr);
    for (const char* name : {"ScriptedMoveTargetPos", "TargetArrivalDirection"})
    {
        const auto* vector = Brain->GetProperty<CProperty_Vector>(Named(name));
        ASSERT_NE(vector, nullptr) << name;
        EXPECT_EQ(vector->GetValue().GetMagnitudeSquared(), 0.0f) << name;
    }
    for (const char* name : {"ScriptedMoveTargetPosValid", "IsSleeping"})
    {
        const auto* flag = Brain->GetProperty<CProperty_Bool>(Named(name));
        ASSERT_NE(flag, nullptr) << name;
        EXPECT_FALSE(flag->GetValue()) << name;
    }
    const std::pair<const char*, float> floats[] = {
        {"GotoTargetProximity", 200.0f}, {"DesiredSpeed", 100.0f}, {"SlowdownRequest", 1.0f}};
    for (const auto& [name, value] : floats)
    {
        const auto* number = Brain->GetProperty<CProperty_Float>(Named(name));
        ASSERT_NE(number, nullptr) << name;
        EXPECT_EQ(number->GetValue(), value) << name;
    }
    // A missing name and a property of another kind both read as none.
    EXPECT_EQ(Brain->GetProperty<CProperty_Float>(Named("EntityRadius")), nullptr);
    EXPECT_EQ(Brain->GetProperty<CProperty_Float>(Named("IsSleeping")), nullptr);
}

TEST_F(AIBrainTest, SetPropertyChangesAPropertyOfTheSameKindInPlaceAndReplacesAnother)
{
    const CIndexedString speed = Named("DesiredSpeed");
    const CProperty* before = Brain->GetProperties().GetProperty(speed);
    const CProperty_Float faster(320.0f);
    Brain->SetProperty(speed, &faster);
    // The pointer is unchanged, so the value was copied into the existing property. Code that
    // holds the pointer sees the new value, and the caller keeps its own property.
    EXPECT_EQ(Brain->GetProperties().GetProperty(speed), before);
    EXPECT_EQ(Brain->GetProperty<CProperty_Float>(speed)->GetValue(), 320.0f);
    EXPECT_EQ(faster.GetValue(), 320.0f);

    const CProperty_Bool flag(true);
    // A value of another kind cannot be copied into the float, so the entry gets a new property.
    // The pointer saved in before must not be used from here on.
    Brain->SetProperty(speed, &flag);
    EXPECT_EQ(Brain->GetProperty<CProperty_Float>(speed), nullptr);
    ASSERT_NE(Brain->GetProperty<CProperty_Bool>(speed), nullptr);
    EXPECT_TRUE(Brain->GetProperty<CProperty_Bool>(speed)->GetValue());

    Brain->SetProperty(speed, nullptr);
    // Setting null leaves the name in place without a value: HasProperty still says true and the
    // count stays 8, while a typed read gives null. Code that tests HasProperty has to check the
    // property as well.
    EXPECT_TRUE(Brain->GetProperties().HasProperty(speed));
    EXPECT_EQ(Brain->GetProperty<CProperty_Bool>(speed), nullptr);
    EXPECT_EQ(Brain->GetProperties().size(), 8u);
}

TEST_F(AIBrainTest, XmlFillsSettingsEvaluatorsPropertiesModifiersAndNodeTestsInOrder)
{
    Brain->ReadFromXML(*Parse(ConfiguredBrain));
    EXPECT_TRUE(Brain->BlocksUserMovementInput);
    EXPECT_EQ(std::string(Brain->ActionManagerName.c_str()), "Hands");
    EXPECT_EQ(Brain->UpdateInterval, 0.25f);
    EXPECT_EQ(Brain->FarUpdateInterval, 2.0f);
    EXPECT_EQ(Brain->FullUpdateDistance, 500.0f);
    EXPECT_EQ(Brain->FarUpdateDistance, 3000.0f);

    // Indices 0 and 2: the gap stays empty.
    ASSERT_EQ(Brain->GetEvaluators().size(), 3u);
    EXPECT_STREQ(ClassOf(Brain->GetEvaluators()[0].get()), "CAIGoalEvaluator_WaitForPlayer");
    EXPECT_EQ(Brain->GetEvaluators()[1], nullptr);
    EXPECT_STREQ(ClassOf(Brain->GetEvaluators()[2].get()), "CAIGoalEvaluator_Idle");

    // Eight defaults plus Custom make nine; DesiredSpeed overwrites its default of 100 and adds
    // nothing.
    EXPECT_EQ(Brain->GetProperties().size(), 9u);
    EXPECT_EQ(Brain->GetProperty<CProperty_Float>(Named("Custom"))->GetValue(), 7.0f);
    EXPECT_EQ(Brain->GetProperty<CProperty_Float>(Named("DesiredSpeed"))->GetValue(), 250.0f);

    EXPECT_STREQ(ClassOf(Brain->SteeringModifier.Get()), "CAISteeringModifier_Simple");
    EXPECT_STREQ(ClassOf(Brain->GotoModifier.Get()), "CAIGotoModifier_VehicleAvoidance");
    EXPECT_STREQ(ClassOf(Brain->ArrivalTestModifier.Get()), "CAIArrivalTestModifier_WheeledVehicle");
    EXPECT_STREQ(ClassOf(Brain->ComputeDestinationModifier.Get()), "CAIComputeDestinationModifier_WheeledVehicle");
    // Appended in document order whatever their index says.
    EXPECT_EQ(ClassNames(Brain->SourceNodeTests),
              (std::vector<std::string>{"CPathNodeTest_Distance", "CPathNodeTestStart"}));
    EXPECT_EQ(ClassNames(Brain->DestinationNodeTests),
              (std::vector<std::string>{"CPathNodeTestDest", "CPathNodeTest_DistanceNoLOS"}));
    EXPECT_STREQ(ClassOf(Brain->SourceNodeFallback.Get()), "CPathNodeTest_DistanceNoLOS");
    EXPECT_STREQ(ClassOf(Brain->DestinationNodeFallback.Get()), "CPathNodeTest_Distance");

    // A child that leaves settings out keeps them.
    Brain->ReadFromXML(*Parse("<Component><Settings UpdateInterval='4'/></Component>"));
    EXPECT_TRUE(Brain->BlocksUserMovementInput);
    EXPECT_EQ(Brain->UpdateInterval, 4.0f);
    EXPECT_EQ(Brain->FarUpdateDistance, 3000.0f);
}

TEST_F(AIBrainTest, ABrainWrittenAndReadBackKeepsEverythingInOrder)
{
    Brain->ReadFromXML(*Parse(ConfiguredBrain));
    const std::string written = Written(*Brain);
    for (const char* part :
         {"<Settings BlocksUserMovementInput=\"true\" ActionManager=\"Hands\" UpdateInterval=",
          "<Goal index=\"0\" class=\"CAIGoalEvaluator_WaitForPlayer\"", "<Goal index=\"2\" class=\"CAIGoalEvaluator_Idle\"",
          "callback=\"OnIdle\"", "name=\"Custom\"", "<ChooseSourceNode class=\"CPathNodeTest_Distance\"",
          "<ChooseDestNodeFallback class=\"CPathNodeTest_Distance\""})
        EXPECT_NE(written.find(part), std::string::npos) << part << "\n" << written;
    // Each part is searched from the start of the text, so it has to name something unique. The
    // class is included where an element occurs more than once, which also tells ChooseSourceNode
    // from ChooseSourceNodeFallback.
    const char* const order[] = {"<Settings",         "<Goals",           "<Properties",
                                 "<Modifiers",        "<Steering",        "<Goto",
                                 "<ArrivalTest",      "<ComputeDestination", "<ChooseSourceNode class=\"CPathNodeTest_Distance\"",
                                 "<ChooseSourceNode class=\"CPathNodeTestStart\"", "<ChooseSourceNodeFallback",
                                 "<ChooseDestNode class=\"CPathNodeTestDest\"",
                                 "<ChooseDestNode class=\"CPathNodeTest_DistanceNoLOS\"", "<ChooseDestNodeFallback"};
    // Starting at 0 with a strict comparison works because the enclosing Component tag comes
    // before the first part.
    size_t last = 0;
    for (const char* part : order)
    {
        const size_t at = written.find(part);
        ASSERT_NE(at, std::string::npos) << part << "\n" << written;
        EXPECT_GT(at, last) << part;
        last = at;
    }

    CWorldObject* other = NewObject("Other");
    auto* copy = Attach(*other, new CObjectComponent_AIBrain(Named("Copy")));
    std::unique_ptr<CXmlElement> element = Parse(written);
    copy->ReadFromXML(*element);
    // Writing the copy must give exactly the same text, which covers the settings and properties
    // that are not compared one by one.
    EXPECT_EQ(Written(*copy), written);
    ASSERT_EQ(copy->GetEvaluators().size(), 3u);
    EXPECT_EQ(copy->GetEvaluators()[1], nullptr);
    EXPECT_EQ(ClassNames(copy->SourceNodeTests), ClassNames(Brain->SourceNodeTests));
    EXPECT_EQ(ClassNames(copy->DestinationNodeTests), ClassNames(Brain->DestinationNodeTests));
}

TEST_F(AIBrainTest, GoalsOfNoEvaluatorClassAreReportedAndChangeNothing)
{
    Place(0, "kept");
    struct Case
    {
        const char* Class;
        // The first class exists but is no evaluator, the second does not exist and adds an error
        // line before the warning, and the evaluator base is refused although it belongs to the
        // right family.
        std::string Log;
    } const cases[] = {
        {"CAIGoal_Idle", ""},
        {"CNoSuchEvaluator", "ERROR: CreateClassFromName(): 'CNoSuchEvaluator' not found.\n"},
        {"CAIGoalEvaluatorBase", ""},
    };
    for (const Case& c : cases)
    {
        CLogLines log;
        Journal.Take();
        CaptureStdoutOf([&] {
            Brain->ReadFromXML(*Parse(std::string("<Component><Goals><Goal index='0' class='") + c.Class +
                                      "'/></Goals></Component>"));
        });
        EXPECT_TRUE(log.Contains(c.Log + "WARNING: invalid evaluator class '" + c.Class + "' specified\n"))
            << log.Text;
        ASSERT_EQ(Brain->GetEvaluators().size(), 1u);
        // An empty journal shows that the evaluator in slot 0 was not replaced: its removal would
        // have recorded kept.gone.
        EXPECT_EQ(Journal.Take(), "") << c.Class;
    }
}

TEST_F(AIBrainTest, ModifiersAndNodeTestsOfAnUnfittingClassAreSkipped)
{
    Brain->ReadFromXML(*Parse("<Component><Modifiers><Steering class='CAISteeringModifier_Simple'/>"
                              "<ChooseSourceNode class='CPathNodeTestStart'/></Modifiers></Component>"));
    // The pointer is kept to check identity, so a new modifier of the same class would be noticed
    // too.
    CAISteeringModifier* steering = Brain->SteeringModifier.Get();
    // The list mixes classes of the wrong family with base classes of the right one. Neither kind
    // may replace the steering modifier or add a node test.
    const char* const children[] = {
        "<ChooseSourceNode class='CAISteeringModifier_Simple'/>", "<ChooseSourceNode class='CPathNodeTestBase'/>",
        "<Steering class='CAIGotoModifier_VehicleAvoidance'/>",   "<Steering class='CAISteeringModifier'/>",
        "<ChooseDestNode class='CAIGoalEvaluator_Idle'/>",       "<Goto class=''/>",
    };
    for (const char* child : children)
    {
        CaptureStdoutOf([&] {
            Brain->ReadFromXML(*Parse(std::string("<Component><Modifiers>") + child + "</Modifiers></Component>"));
        });
        EXPECT_EQ(Brain->SteeringModifier.Get(), steering) << child;
        EXPECT_EQ(Brain->GotoModifier.Get(), nullptr) << child;
        EXPECT_EQ(ClassNames(Brain->SourceNodeTests), std::vector<std::string>{"CPathNodeTestStart"}) << child;
        EXPECT_TRUE(Brain->DestinationNodeTests.empty()) << child;
    }

    const std::string output = CaptureStdoutOf([&] {
        Brain->ReadFromXML(*Parse("<Component><Modifiers><ChooseDestNode class='CNoSuchTest'/></Modifiers>"
                                  "</Component>"));
    });
    // A class name that is not known gets a warning of its own, and the list stays as it was.
    EXPECT_NE(output.find("WARNING: GetClassFromName(): 'CNoSuchTest' not found.\n"), std::string::npos) << output;
    EXPECT_TRUE(Brain->DestinationNodeTests.empty());
}
