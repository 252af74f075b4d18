// The brain's frame: evaluators asked in order, goals adopted, kept, replaced and run; pausing, the movement block,
// scripted targets and the debug text.

#include "AI/goals/RecordingGoals.h"
#include "components/ComponentWorldSupport.h"

#include "framework/AI/AIDebugFlags.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_PlayerInput.h"
#include "framework/core/Message_SetTarget.h"
#include "framework/graphics/DebugRender.h"
#include "framework/graphics/GraphicsObject_DebugText.h"
#include "support/LogLines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
const CIndexedString ScriptedMoveTarget("ScriptedMoveTarget", CIndexedString::NoNumber);

CIndexedString Named(const char* text)
{
    return CIndexedString(CString(text), CIndexedString::NoNumber);
}

class AIBrainTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        Owner = NewObject("Guard");
        Brain = Attach(*Owner, new CObjectComponent_AIBrain(Named("Brain")));
    }

    CRecordingEvaluator& Place(int index, const char* label, CObjectComponent_AIBrain* brain = nullptr)
    {
        auto* evaluator = new CRecordingEvaluator(Journal, label);
        (brain ? brain : Brain)->SetEvaluator(index, evaluator);
        return *evaluator;
    }
    std::string Frame()
    {
        Journal.Take();
        Brain->Update(0.1f);
        return Journal.Take();
    }

    SJournal Journal;
    CWorldObject* Owner = nullptr;
    CObjectComponent_AIBrain* Brain = nullptr;
};
} // namespace

TEST_F(AIBrainTest, TheFirstFiringEvaluatorKeepsItsGoalUntilItStopsThenTheNextTakesOverAtOnce)
{
    CRecordingEvaluator& a = Place(0, "a");
    Place(1, "b");
    EXPECT_EQ(Frame(), "a.tick b.tick a.evaluate a.create a.created agoal.activate agoal.update ");
    EXPECT_EQ(Frame(), "a.tick b.tick a.evaluate a.modify agoal.update ");
    EXPECT_EQ(Brain->GetCurrentEvaluator(), &a);

    a.Score = 0.0f;
    EXPECT_EQ(Frame(), "a.tick b.tick a.evaluate b.evaluate b.create agoal.exit agoal.delete b.created "
                       "bgoal.activate bgoal.update ");
}

TEST_F(AIBrainTest, AScoreFiresFromPoint999)
{
    for (float score : {0.999f, 0.998f})
    {
        CRecordingEvaluator& only = Place(0, "e");
        only.Score = score;
        EXPECT_EQ(Brain->GetCurrentGoal() != nullptr, false);
        Frame();
        EXPECT_EQ(Brain->GetCurrentGoal() != nullptr, score >= 0.999f) << score;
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
    EXPECT_EQ(Frame(), "a.tick b.tick a.evaluate b.evaluate b.create agoal.update ");
    EXPECT_EQ(Brain->GetCurrentGoal(), a.LastGoal);
    EXPECT_EQ(Brain->GetCurrentEvaluator(), &a);
}

TEST_F(AIBrainTest, ADisabledEvaluatorIsNeitherUpdatedNorAskedUntilEnabledAgain)
{
    Place(0, "a");
    Place(1, "b");
    Brain->EnableEvaluator(0, false);
    Brain->EnableEvaluator(7, false);
    EXPECT_EQ(Frame(), "b.tick b.evaluate b.create b.created bgoal.activate bgoal.update ");
    EXPECT_FALSE(Brain->IsEvaluatorEnabled(0));
    EXPECT_FALSE(Brain->IsEvaluatorEnabled(7));
    Brain->EnableEvaluator(0, true);
    EXPECT_EQ(Frame(), "a.tick b.tick a.evaluate a.create bgoal.exit bgoal.delete a.created agoal.activate "
                       "agoal.update ");
}

TEST_F(AIBrainTest, ACompletedGoalIsReplacedNextFrameOrDroppedWhenNothingFires)
{
    CRecordingEvaluator& a = Place(0, "a");
    Frame();
    a.LastGoal->SetStatus(EAIGoalStatus::Completed);
    EXPECT_EQ(Frame(), "a.tick a.evaluate a.create agoal.exit agoal.delete a.created agoal.activate agoal.update ");

    a.LastGoal->SetStatus(EAIGoalStatus::Failed);
    a.Score = 0.0f;
    EXPECT_EQ(Frame(), "a.tick a.evaluate agoal.exit agoal.delete ");
    EXPECT_EQ(Brain->GetCurrentGoal(), nullptr);
    EXPECT_EQ(Brain->GetCurrentEvaluator(), nullptr);
}

TEST_F(AIBrainTest, NoEvaluatorsRunTheGoalButNeverMakeOne)
{
    EXPECT_EQ(Frame(), "");
    auto* goal = new CRecordingGoal(Journal, "g");
    goal->SetOwner(Brain);
    Brain->SetGoal(goal);
    EXPECT_EQ(Frame(), "g.activate g.update ");
}

TEST_F(AIBrainTest, APauseStopsEverythingUntilEveryRequestIsTakenBack)
{
    Place(0, "a");
    int requester = 0;
    Brain->RequestPause(&requester);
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
    a.LastGoal->SetStatus(EAIGoalStatus::Completed);
    int requester = 0;
    Brain->RequestPause(&requester);
    Frame();
    EXPECT_FALSE(input->GetAllowMovement()) << "a paused brain keeps its block";
    Brain->ReleasePause(&requester);
    Frame();
    EXPECT_TRUE(input->GetAllowMovement());
}

TEST_F(AIBrainTest, SetTargetMessagesFillTheScriptedMoveTargetAndAreNotHandled)
{
    CWorldObject* target = NewObject("Target");
    CMessage_SetTarget message(Named("Message"));
    message.Target = target;
    for (bool replaceOtherType : {false, true})
    {
        if (replaceOtherType)
        {
            const CProperty_Float number(3.0f);
            Brain->GetProperties().SetProperty(ScriptedMoveTarget, &number);
        }
        EXPECT_FALSE(Brain->HandleMessage(message));
        const auto* reference =
            dynamic_cast<const CProperty_ObjectReference*>(Brain->GetProperties().GetProperty(ScriptedMoveTarget));
        ASSERT_NE(reference, nullptr);
        EXPECT_EQ(reference->GetObject(), target);
    }
    CMessage_SetTarget nobody(Named("Nobody"));
    EXPECT_FALSE(Brain->HandleMessage(nobody));
}

TEST_F(AIBrainTest, DeactivationDropsTheGoalWithoutExitAndChoiceStartsAfresh)
{
    CRecordingEvaluator& a = Place(0, "a");
    Frame();
    Journal.Take();
    Brain->Activate(false);
    EXPECT_EQ(Journal.Take(), "agoal.delete ");
    EXPECT_EQ(Brain->GetCurrentEvaluator(), nullptr);
    Brain->Activate(true);
    EXPECT_EQ(Frame(), "a.tick a.evaluate a.create a.created agoal.activate agoal.update ");
    EXPECT_EQ(Brain->GetCurrentGoal(), a.LastGoal);
}

TEST_F(AIBrainTest, AGoalWhoseOwnerLeavesTheWorldDuringItsUpdateIsFreedAfterwards)
{
    class CLeavingGoal : public CRecordingGoal
    {
    public:
        using CRecordingGoal::CRecordingGoal;
        EAIGoalStatus Update(float dt) override
        {
            GetBrain()->Activate(false);
            Journal.Add(Label, "after");
            return CRecordingGoal::Update(dt);
        }
    };
    auto* goal = new CLeavingGoal(Journal, "g");
    goal->SetOwner(Brain);
    Brain->SetGoal(goal);
    EXPECT_EQ(Frame(), "g.activate g.after g.update g.delete ");
    EXPECT_EQ(Brain->GetCurrentGoal(), nullptr);
}

TEST_F(AIBrainTest, EvaluatorIndicesOutOfRangeAreRefusedAndGapsSkippedAndReportedOnce)
{
    Place(2, "c");
    for (int index : {-1, 256})
    {
        CLogLines log;
        Journal.Take();
        CaptureStdoutOf([&] { Place(index, "bad"); });
        EXPECT_TRUE(log.Contains("ERROR: CObjectComponent_AIBrain::SetEvaluator(): index " + std::to_string(index)))
            << log.Text;
        EXPECT_EQ(Journal.Take(), "bad.gone ");
    }
    EXPECT_EQ(Brain->GetEvaluators().size(), 3u);

    std::string output = CaptureStdoutOf([&] {
        EXPECT_EQ(Frame(), "c.tick c.evaluate c.create c.created cgoal.activate cgoal.update ");
        Frame();
    });
    EXPECT_EQ(CountOccurrences(output, "Assert! Evaluators[i]"), 1u) << output;
}

TEST_F(AIBrainTest, ReplacingTheCurrentEvaluatorKeepsTheGoalRunning)
{
    Place(0, "a");
    Frame();
    Journal.Take();
    Place(0, "z");
    EXPECT_EQ(Journal.Take(), "a.gone ");
    EXPECT_EQ(Brain->GetCurrentEvaluator(), nullptr);
    EXPECT_NE(Brain->GetCurrentGoal(), nullptr);
}

TEST_F(AIBrainTest, DebugTextListsTheEvaluatorsAboveTheOwnerPerBrain)
{
    std::unique_ptr<CGraphicsObject_DebugText> drawable;
    // It looks for its font, which the test folder lacks.
    CaptureStdoutOf([&] { drawable.reset(new CGraphicsObject_DebugText()); });
    CGraphicsObject_DebugText& text = *drawable;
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
    second->Update(0.1f);
    GAIBrainDrawDebugInfo = false;
    CDebugRender::DefaultTextRenderer = nullptr;

    const auto& drawn = text.GetWorldTextObjects();
    ASSERT_EQ(drawn.size(), 2u);
    // The recording evaluators carry the base's class record.
    EXPECT_EQ(std::string(drawn[0].Text.c_str()), "->CAIGoalEvaluatorBase\n CAIGoalEvaluatorBase\n");
    EXPECT_EQ(std::string(drawn[1].Text.c_str()), "->CAIGoalEvaluatorBase\n");
    EXPECT_EQ(drawn[0].Position.Y, 20.0f);
    EXPECT_EQ(drawn[1].Position.Y, 120.0f);
    EXPECT_EQ(drawn[1].Position.X, 10.0f);
    EXPECT_EQ(drawn[0].Color.g, 0.5f);
    EXPECT_EQ(drawn[0].Color.b, 1.0f);
    EXPECT_EQ(drawn[0].ScaleX, 1.0f);
}
