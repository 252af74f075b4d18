// Perform-action evaluator: fires once its timer is strictly past a positive interval, hands the brain a goal running
// a fresh copy of its action prototype, carries the time beyond the interval over, and with loop off fires once.

#include "framework/AI/goals/AIGoalEvaluator_PerformAction.h"

#include "IdleGoalSupport.h"
#include "framework/AI/WorldObjectAction_PlayAnimation.h"
#include "framework/AI/goals/AIGoal_PerformAction.h"
#include "framework/core/ClassManager.h"
#include "support/StdoutCapture.h"

#include <memory>
#include <set>
#include <string>

// Runs until cancelled and pauses no brain, so the brain goes on choosing while it runs. Made by class name.
class CTestPerformedAction : public CWorldObjectAction
{
public:
    DECLARE_OBJECT_CLASS()
    CString GetDebugText() const override { return CString("Performed"); }
    bool IsFinished() const override { return GetFinishedFlag(); }
    bool HasMovementControl() const override { return false; }
    bool PausesAI() const override { return false; }
};
// The record lets class='CTestPerformedAction' in the XML below resolve to a factory. The tests
// also compare its address with GetClass() to tell which class a copy has.
DECLARE_OBJECT_CLASS_RECORD(CTestPerformedAction)
IMPLEMENT_OBJECT_CLASS_RECORD(CTestPerformedAction, &Class_CWorldObjectAction, return new CTestPerformedAction();)

namespace
{
class PerformActionEvaluatorTest : public IdleGoalTest
{
protected:
    // A brain whose only evaluator is a perform-action evaluator read from the attributes and children given.
    CAIGoalEvaluator_PerformAction& ReadBrain(const std::string& goal)
    {
        // The argument is spliced into a Goal tag that is still open, so it must bring any further
        // attributes, the closing '>' and then the children: "interval='0.5'>" gives an evaluator
        // without an action. Whatever is printed while reading, such as the warning for an unknown
        // class, is thrown away.
        CaptureStdoutOf([&] {
            Brain->ReadFromXML(*Parse("<Component><Goals><Goal index='0' class='CAIGoalEvaluator_PerformAction' " +
                                      goal + "</Goal></Goals></Component>"));
        });
        // at() throws if the brain read no evaluator. The reference returned points into the
        // brain's own list, so a test takes a new one after each ReadBrain.
        auto* evaluator = dynamic_cast<CAIGoalEvaluator_PerformAction*>(Brain->GetEvaluators().at(0).get());
        EXPECT_NE(evaluator, nullptr);
        return *evaluator;
    }
    // One frame: the brain chooses and runs its goal, then the manager runs the queue. Every action queued after
    // the brain's step is noted by name; with finish, each is cancelled so the manager ends it this frame.
    void Frame(float dt, bool finish = false)
    {
        // The brain goes first so that an action it queues is already in the queue when the names
        // are noted. The manager goes last, so the goal can notice an ended action only in the
        // next frame.
        Brain->Update(dt);
        for (const CSmartPointer<CWorldObjectAction>& action : Manager->GetQueue())
        {
            // A set of names counts distinct copies: an action that stays queued for many frames
            // is entered once, and each new copy adds an entry because it has a name of its own.
            Started.insert(action->GetName().GetString().c_str());
            if (finish)
                action->Cancel();
        }
        Manager->Update(dt);
    }
    // Gives the exact text, so comparisons also pin down attribute order, indentation and the
    // "\r\n" line ends.
    static std::string Written(const CAIGoalEvaluatorBase& evaluator, bool full = false)
    {
        CXmlElement goal(CString("Goal"));
        evaluator.WriteToXML(goal, full);
        return ToText(goal);
    }

    std::set<std::string> Started;
};
} // namespace

TEST_F(PerformActionEvaluatorTest, FiresFirstWhenTheTimerIsStrictlyPastTheIntervalAndKeepsTheRest)
{
    // No interval is given, so the default of 1 s applies. The step of 0.125 is exact in binary,
    // so eight of them add up to 1.0 without rounding and really test the boundary.
    auto& evaluator = ReadBrain("><Action class='CTestPerformedAction'/>");
    // Eight frames of 0.125 s make exactly 1 s: not yet.
    for (int frame = 1; frame <= 8; ++frame)
        Frame(0.125f);
    EXPECT_EQ(evaluator.GetTimer(), 1.0f);
    EXPECT_EQ(Brain->GetCurrentGoal(), nullptr);
    EXPECT_TRUE(Manager->GetQueue().empty());

    // The ninth step brings the timer to 1.125, past the interval. Making the goal takes 1 off,
    // which leaves the 0.125 checked below.
    Frame(0.125f);
    auto* goal = dynamic_cast<CAIGoal_PerformAction*>(Brain->GetCurrentGoal());
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->GetStatus(), EAIGoalStatus::Active);
    ASSERT_EQ(Manager->GetQueue().size(), 1u);
    // The queue holds the goal's own action instance, not a further copy.
    EXPECT_EQ(Manager->GetQueue()[0].Get(), goal->GetAction());
    EXPECT_EQ(&goal->GetAction()->GetClass(), &Class_CTestPerformedAction);
    EXPECT_EQ(evaluator.GetTimer(), 0.125f);
}

TEST_F(PerformActionEvaluatorTest, ScoresOnlyWithAPrototypeAPositiveIntervalAndTheTimerBeyondIt)
{
    struct
    {
        const char* goal;
        float elapsed;
        float score;
    } const cases[] = {
        {"interval='2'><Action class='CTestPerformedAction'/>", 2.0f, 0.0f},
        {"interval='2'><Action class='CTestPerformedAction'/>", 2.25f, 1.0f},
        {"interval='0'><Action class='CTestPerformedAction'/>", 5.0f, 0.0f},
        {"interval='-3'><Action class='CTestPerformedAction'/>", 5.0f, 0.0f},
        {"interval='0.5'>", 5.0f, 0.0f},
        {"interval='0.5'><Action class='CNoSuchAction'/>", 5.0f, 0.0f},
    };
    // Update alone moves the timer here, so Evaluate is tested without the brain choosing a goal.
    // With interval 0 or -3 the 5 s elapsed are past the interval, so the zero score comes from
    // the rule that it must be positive.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.goal);
        auto& evaluator = ReadBrain(c.goal);
        evaluator.Update(c.elapsed);
        EXPECT_EQ(evaluator.Evaluate(*Brain), c.score);
    }
}

TEST_F(PerformActionEvaluatorTest, WhileItsActionRunsNoSecondCopyStartsAndOnceItEndsTheNextStartsAtOnce)
{
    auto& evaluator = ReadBrain("interval='1'><Action class='CTestPerformedAction'/>");
    // The timer goes 0.5, 1.0, 1.5. Only the third value is past 1, and starting the goal leaves
    // 0.5.
    for (int frame = 0; frame < 3; ++frame)
        Frame(0.5f);
    CAIGoalBase* first = Brain->GetCurrentGoal();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(evaluator.GetTimer(), 0.5f);
    // The evaluator keeps winning, but its running goal is left alone.
    for (int frame = 0; frame < 6; ++frame)
        Frame(0.5f);
    EXPECT_EQ(Brain->GetCurrentGoal(), first);
    EXPECT_EQ(Manager->GetQueue().size(), 1u);
    EXPECT_EQ(Started.size(), 1u);
    // Six more frames add 3.0 to the 0.5. Winning the choice costs nothing; an interval is taken
    // off only when a goal is made.
    EXPECT_EQ(evaluator.GetTimer(), 3.5f);

    // The action ends; the goal completes on the next frame and the one after starts the next copy.
    Frame(0.5f, true);
    Frame(0.5f);
    EXPECT_EQ(Brain->GetCurrentGoal()->GetStatus(), EAIGoalStatus::Completed);
    Frame(0.5f);
    EXPECT_EQ(Started.size(), 2u);
    EXPECT_EQ(Manager->GetQueue().size(), 1u);
    // Three more frames take the timer from 3.5 to 5.0, and the one new goal takes off 1. The
    // surplus is kept, which is why the next copy can start without waiting out another interval.
    EXPECT_EQ(evaluator.GetTimer(), 4.0f);
}

TEST_F(PerformActionEvaluatorTest, WithoutLoopItStartsOneActionThenWritesIntervalMinusOne)
{
    for (const bool loop : {true, false})
    {
        SCOPED_TRACE(loop ? "loop" : "once");
        // Without this the names from the looping pass would be counted in the second one.
        Started.clear();
        auto& evaluator = ReadBrain(std::string("interval='0.25' loop='") + (loop ? "true" : "false") +
                                    "'><Action class='CTestPerformedAction'/>");
        // Forty frames make 5 s, twenty intervals of 0.25 s, and each action is cancelled in the
        // frame it is queued. An evaluator that wrongly fired again would have ample chance to do
        // so.
        for (int frame = 0; frame < 40; ++frame)
            Frame(0.125f, true);
        if (loop)
        {
            EXPECT_GT(Started.size(), 5u);
            continue;
        }
        EXPECT_EQ(Started.size(), 1u);
        // A negative interval never scores, so this value is what keeps the evaluator from firing
        // again. As it is also written out, an evaluator read from that text stays spent.
        EXPECT_EQ(evaluator.Interval, -1.0f);
        // The prototype had no name in the XML, so the expected text uses whatever name it was
        // given.
        EXPECT_EQ(Written(evaluator), "<Goal interval=\"-1.000000\" loop=\"false\">\r\n"
                                      "  <Action class=\"CTestPerformedAction\" name=\"" +
                                          std::string(evaluator.GetPrototype()->GetName().GetString().c_str()) +
                                          "\"/>\r\n</Goal>\r\n");
    }
}

TEST_F(PerformActionEvaluatorTest, EachGoalRunsItsOwnCopyForTheOwnerUntouchedByALaterPrototype)
{
    auto& evaluator = ReadBrain("interval='1'><Action class='CTestPerformedAction' name='Wave'/>");
    const CWorldObjectAction* prototype = evaluator.GetPrototype();
    ASSERT_NE(prototype, nullptr);
    EXPECT_STREQ(prototype->GetName().GetString().c_str(), "Wave");
    // The prototype belongs to no object; CreateGoal binds each copy to the brain's owner.
    EXPECT_EQ(prototype->GetObject(), nullptr);
    // Enough for two goals at an interval of 1: 2.5 goes to 1.5 and then to the 0.5 checked below.
    evaluator.Update(2.5f);

    std::unique_ptr<CAIGoalBase> goals[2];
    // Weak pointers watch the copies without keeping them alive, so they show whether a copy
    // outlives the prototype it came from.
    CWeakPointer<CWorldObjectAction> copies[2];
    for (int i = 0; i < 2; ++i)
    {
        goals[i].reset(evaluator.CreateGoal(*Brain));
        auto* goal = dynamic_cast<CAIGoal_PerformAction*>(goals[i].get());
        ASSERT_NE(goal, nullptr);
        CWorldObjectAction* copy = goal->GetAction();
        copies[i] = copy;
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, prototype);
        EXPECT_EQ(&copy->GetClass(), &Class_CTestPerformedAction);
        EXPECT_EQ(copy->GetObject(), Owner);
        // A copy does not inherit the prototype's name. The counting in Started depends on this.
        EXPECT_STRNE(copy->GetName().GetString().c_str(), "Wave");
    }
    EXPECT_NE(copies[0].Get(), copies[1].Get());
    EXPECT_FALSE(copies[0]->GetName() == copies[1]->GetName());
    EXPECT_EQ(evaluator.GetTimer(), 0.5f);

    // A new prototype replaces (and frees) the old one; the copies made from it run on as they are.
    CWeakPointer<const CWorldObjectAction> old(prototype);
    // This frees the old prototype, so the raw pointer above must not be followed from here on;
    // only the weak pointer may be asked.
    evaluator.ReadFromXML(*Parse("<Goal><Action class='CWorldObjectAction_PlayAnimation'/></Goal>"));
    EXPECT_EQ(old.Get(), nullptr);
    EXPECT_EQ(&evaluator.GetPrototype()->GetClass(), &Class_CWorldObjectAction_PlayAnimation);
    for (const auto& copy : copies)
    {
        ASSERT_NE(copy.Get(), nullptr);
        EXPECT_EQ(&copy->GetClass(), &Class_CTestPerformedAction);
    }
}

TEST_F(PerformActionEvaluatorTest, TheLastActionChildThatMakesAnActionWinsAndOthersAreReportedAndSkipped)
{
    // Registered, an action, but without a factory.
    CClass factoryless("CTestFactorylessAction", nullptr, &Class_CWorldObjectAction);
    // Each case starts with this valid child, so when the second one is skipped "First" must still
    // be the prototype.
    const char* const first = "<Action class='CTestPerformedAction' name='First'/>";
    struct
    {
        const char* then;
        const char* prototype;
        const char* logged;
    } const cases[] = {
        {"<Action class='CWorldObjectAction_PlayAnimation' name='Second'/>", "Second", nullptr},
        {"<Other class='CWorldObjectAction_PlayAnimation' name='Second'/>", "First", nullptr},
        {"<Action class='CNoSuchAction' name='Second'/>", "First", "WARNING: GetClassFromName(): 'CNoSuchAction'"},
        {"<Action name='Second'/>", "First", "WARNING: GetClassFromName(): ''"},
        {"<Action class='CAIGoal_Idle' name='Second'/>", "First", "'CAIGoal_Idle' is not an action class"},
        {"<Action class='CWorldObjectAction' name='Second'/>", "First", "'CWorldObjectAction' makes no object"},
        {"<Action class='CTestFactorylessAction' name='Second'/>", "First", "'CTestFactorylessAction' makes no object"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.then);
        CAIGoalEvaluator_PerformAction evaluator(IdleGoalName("perform"));
        // Parsing stays outside the capture so that the log holds only what ReadFromXML prints.
        const auto element = Parse(std::string("<Goal>") + first + c.then + "</Goal>");
        const std::string log = CaptureStdoutOf([&] { evaluator.ReadFromXML(*element); });
        ASSERT_NE(evaluator.GetPrototype(), nullptr);
        EXPECT_STREQ(evaluator.GetPrototype()->GetName().GetString().c_str(), c.prototype);
        // A null here means that nothing at all may be printed, which covers the Other child: it
        // is passed over silently.
        if (c.logged)
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        else
            EXPECT_EQ(log, "");
    }
}

TEST_F(PerformActionEvaluatorTest, SettingsAreAlwaysWrittenAndReadBackWhatIsLeftOutStays)
{
    CAIGoalEvaluator_PerformAction evaluator(IdleGoalName("perform"));
    EXPECT_EQ(Written(evaluator), "<Goal interval=\"1.000000\" loop=\"true\"/>\r\n");

    evaluator.ReadFromXML(*Parse("<Goal interval='2.5' loop='false'><Scripting condition='Ready'/>"
                                 "<Action class='CTestPerformedAction' name='Wave'/></Goal>"));
    evaluator.ReadFromXML(*Parse("<Goal/>"));
    EXPECT_EQ(evaluator.Interval, 2.5f);
    EXPECT_FALSE(evaluator.Loop);
    ASSERT_NE(evaluator.GetPrototype(), nullptr);
    // The order counts: Scripting comes before Action. Its callback is written even though only
    // the condition was read, while the untouched evaluator above wrote no Scripting element.
    const std::string expected = "<Goal interval=\"2.500000\" loop=\"false\">\r\n"
                                 "  <Scripting callback=\"\" condition=\"Ready\"/>\r\n"
                                 "  <Action class=\"CTestPerformedAction\" name=\"Wave\"/>\r\n</Goal>\r\n";
    EXPECT_EQ(Written(evaluator), expected);
    EXPECT_EQ(Written(evaluator, true), expected);

    // A duplicate reads what the evaluator writes: the same settings and prototype.
    std::unique_ptr<CObjectBase> copy(evaluator.Duplicate());
    auto* duplicate = dynamic_cast<CAIGoalEvaluator_PerformAction*>(copy.get());
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(Written(*duplicate), expected);
    // The duplicate has a prototype of its own, so replacing one does not touch the other. Unlike
    // the copies made by CreateGoal, it keeps the name "Wave".
    EXPECT_NE(duplicate->GetPrototype(), evaluator.GetPrototype());
}
