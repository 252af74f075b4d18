// The evaluator base: its script condition and callback, and its "Scripting" XML.

#include "AI/goals/RecordingGoals.h"
#include "components/ComponentWorldSupport.h"

#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/io/XmlElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Runs the evaluator base through recording evaluators, placed on a brain whose owner may carry a
// small script. Script effects are seen in two ways: as the score that Evaluate returns, and as
// captured output when the callback prints. The order of calls between brain, evaluator and goal
// is read from the journal. For the XML tests no brain is needed; an evaluator reads an element
// and Written turns it back into text to compare.
class AIGoalEvaluatorBaseTest : public ComponentWorldTest
{
protected:
    // A brain on an object whose script defines Yes (true), No (false) and Called (prints "called").
    CObjectComponent_AIBrain& ScriptedBrain(bool withScript = true)
    {
        CWorldObject* object = NewObject("Guard");
        if (withScript)
            CaptureStdoutOf([&] {
                object->ReadFromXML(*Parse("<object class='CWorldObject'><object class='CObjectComponent_Script'>"
                                           "function Yes() return true end function No() return false end "
                                           "function Called() print('called') end</object></object>"));
            });
        return *Attach(*object, new CObjectComponent_AIBrain(CIndexedString(CString("Brain"), CIndexedString::NoNumber)));
    }
    CRecordingEvaluator& Place(CObjectComponent_AIBrain& brain, int index)
    {
        auto* evaluator = new CRecordingEvaluator(Journal, "e" + std::to_string(index));
        // The negative value is not meant as a score: the tests expect 1 or 0 from Evaluate, as
        // the condition decides.
        evaluator->Score = -1.0f;
        brain.SetEvaluator(index, evaluator);
        return *evaluator;
    }
    static std::string Written(const CAIGoalEvaluatorBase& evaluator)
    {
        CXmlElement goal(CString("Goal"));
        evaluator.WriteToXML(goal, true);
        // Without the writer's line breaks and indentation.
        std::string compact;
        // Starts skipping at a line break and stops at the first character that is not a space, so
        // a break and indentation between two tags vanish while the spaces between attributes
        // stay.
        bool lineStart = false;
        for (char c : ToText(goal))
        {
            if (c == '\r' || c == '\n')
                lineStart = true;
            else if (!(lineStart && c == ' '))
            {
                lineStart = false;
                compact += c;
            }
        }
        return compact;
    }

    SJournal Journal;
};
} // namespace

// A named condition is judged only where there is a script to ask. "Yes" without a script scores
// 1, but "Undefined" on an object with a script scores 0, the same as a function returning false.
TEST_F(AIGoalEvaluatorBaseTest, TheConditionDecidesTheScoreAndNoConditionOrNoScriptFires)
{
    struct Case
    {
        const char* Condition;
        bool WithScript;
        float Score;
    } const cases[] = {
        {"", true, 1.0f}, {"", false, 1.0f}, {"Yes", false, 1.0f},
        {"Yes", true, 1.0f}, {"No", true, 0.0f}, {"Undefined", true, 0.0f},
    };
    for (const Case& c : cases)
    {
        CObjectComponent_AIBrain& brain = ScriptedBrain(c.WithScript);
        CRecordingEvaluator& evaluator = Place(brain, 0);
        evaluator.Condition = c.Condition;
        // Captured to show that even the undefined function leaves nothing on the output.
        std::string output = CaptureStdoutOf([&] { EXPECT_EQ(evaluator.Evaluate(brain), c.Score) << c.Condition; });
        EXPECT_EQ(output, "") << c.Condition;
    }
}

TEST_F(AIGoalEvaluatorBaseTest, TheCallbackRunsOncePerAdoptedGoalNeverOnModify)
{
    CObjectComponent_AIBrain& brain = ScriptedBrain();
    CRecordingEvaluator& evaluator = Place(brain, 0);
    evaluator.Callback = "Called";
    const std::string output = CaptureStdoutOf([&] {
        for (int frame = 0; frame < 3; ++frame)
            brain.Update(0.1f);
    });
    EXPECT_EQ(CountOccurrences(output, "called"), 1u) << output;
    // The first frame creates the goal, reports it with "created" and activates it. The two later
    // frames still tick and evaluate but only modify the running goal, which is why the callback
    // prints once in three frames.
    EXPECT_EQ(Journal.Take(), "e0.tick e0.evaluate e0.create e0.created e0goal.activate e0goal.update "
                              "e0.tick e0.evaluate e0.modify e0goal.update e0.tick e0.evaluate e0.modify "
                              "e0goal.update ");
}

TEST_F(AIGoalEvaluatorBaseTest, ScriptingIsReadInAnyCaseAndWrittenBackInItsOwnWords)
{
    CRecordingEvaluator evaluator(Journal, "e");
    // Mixes the case of element names and comparison words, and adds one condition without a
    // comparison and one with an unknown word.
    evaluator.ReadFromXML(*Parse("<Goal index='0' class='X'><scripting callback='Cb' condition='Cond'>"
                                 "<condition Property='Alert' comparison='IsFaLsE'/>"
                                 "<Condition Property='Calm'/><Condition Property='Odd' comparison='maybe'/>"
                                 "</scripting><Other/></Goal>"));
    EXPECT_EQ(evaluator.Callback, CString("Cb"));
    EXPECT_EQ(evaluator.Condition, CString("Cond"));
    ASSERT_EQ(evaluator.ConditionComparisons.size(), 3u);
    // 1 stands for "isfalse" and 0 for "istrue". A missing or unknown comparison becomes 0, so
    // 'maybe' is written back as "istrue".
    EXPECT_EQ(evaluator.ConditionComparisons[0], 1);
    EXPECT_EQ(evaluator.ConditionComparisons[1], 0);
    EXPECT_EQ(evaluator.ConditionComparisons[2], 0);
    EXPECT_EQ(Written(evaluator), "<Goal><Scripting callback=\"Cb\" condition=\"Cond\">"
                                  "<Condition Property=\"Alert\" comparison=\"isfalse\"/>"
                                  "<Condition Property=\"Calm\" comparison=\"istrue\"/>"
                                  "<Condition Property=\"Odd\" comparison=\"istrue\"/></Scripting></Goal>");

    // A second read replaces the conditions; absent attributes keep the names.
    evaluator.ReadFromXML(*Parse("<Goal><Scripting/></Goal>"));
    // The conditions are rebuilt from each Scripting element that is read, so an empty one leaves
    // none.
    EXPECT_TRUE(evaluator.ConditionPropertyNames.empty());
    EXPECT_EQ(evaluator.Callback, CString("Cb"));
}

TEST_F(AIGoalEvaluatorBaseTest, OnlyWhatIsSetWritesAScriptingElement)
{
    CRecordingEvaluator evaluator(Journal, "e");
    EXPECT_EQ(Written(evaluator), "<Goal/>");
    evaluator.Condition = "Cond";
    // Setting the condition alone is enough for the element to appear, and the callback is then
    // written too, as an empty attribute.
    EXPECT_EQ(Written(evaluator), "<Goal><Scripting callback=\"\" condition=\"Cond\"/></Goal>");
}
