// Idle evaluator: fires without a condition, reads and always writes its two flags, and hands them to its goal.

#include "framework/AI/goals/AIGoalEvaluator_Idle.h"

#include "components/ComponentWorldSupport.h"
#include "framework/AI/goals/AIGoal_Idle.h"
#include "framework/components/ObjectComponent_AIBrain.h"

#include <memory>

namespace
{
using IdleEvaluatorTest = ComponentWorldTest;

// Reads both attributes back as text, face_target first. An attribute the evaluator fails to write
// shows up as "missing", so the comparison fails instead of passing as a plain false.
std::string FlagsWritten(const CAIGoalEvaluator_Idle& evaluator)
{
    CXmlElement goal(CString("Goal"));
    evaluator.WriteToXML(goal, false);
    return std::string(goal.getStringAttribute("face_target", CString("missing")).c_str()) + " " +
           goal.getStringAttribute("zero_velocity", CString("missing")).c_str();
}
} // namespace

TEST_F(IdleEvaluatorTest, FlagsDefaultToFalseAndTrueReadBackAndAreAlwaysWritten)
{
    CAIGoalEvaluator_Idle evaluator(CIndexedString(CString("idle"), CIndexedString::NoNumber));
    EXPECT_EQ(FlagsWritten(evaluator), "false true");
    evaluator.ReadFromXML(*Parse("<Goal class='CAIGoalEvaluator_Idle'/>"));
    EXPECT_EQ(FlagsWritten(evaluator), "false true");
    // Both values are the opposite of the defaults, so a reader that ignored either attribute
    // would be caught.
    evaluator.ReadFromXML(*Parse("<Goal face_target='true' zero_velocity='false'/>"));
    EXPECT_EQ(FlagsWritten(evaluator), "true false");
    // What an element leaves out stays.
    evaluator.ReadFromXML(*Parse("<Goal zero_velocity='true'/>"));
    EXPECT_EQ(FlagsWritten(evaluator), "true true");

    // The flags now stand at true and true while a fresh evaluator has false and true, so the
    // face_target half shows that the duplicate carries state and not defaults.
    std::unique_ptr<CObjectBase> copy(evaluator.Duplicate());
    auto* duplicate = dynamic_cast<CAIGoalEvaluator_Idle*>(copy.get());
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(FlagsWritten(*duplicate), "true true");
}

TEST_F(IdleEvaluatorTest, FiresWithoutAConditionAndItsGoalCarriesItsFlags)
{
    CWorldObject* owner = NewObject("idler");
    auto* brain = Attach(*owner, new CObjectComponent_AIBrain(CIndexedString(CString("brain"), CIndexedString::NoNumber)));
    CAIGoalEvaluator_Idle evaluator(CIndexedString(CString("idle"), CIndexedString::NoNumber));
    EXPECT_EQ(evaluator.Evaluate(*brain), 1.0f);
    // The two flags get opposite values in each pass: with face false, ZeroVelocity is true. A
    // goal that swapped them, or took one for both, would fail.
    for (bool face : {false, true})
    {
        evaluator.FaceTarget = face;
        evaluator.ZeroVelocity = !face;
        std::unique_ptr<CAIGoalBase> goal(evaluator.CreateGoal(*brain));
        auto* idle = dynamic_cast<CAIGoal_Idle*>(goal.get());
        ASSERT_NE(idle, nullptr);
        EXPECT_EQ(idle->GetStatus(), EAIGoalStatus::Inactive);
        EXPECT_TRUE(idle->GetSubGoals().empty());
        EXPECT_EQ(idle->FaceTarget, face);
        EXPECT_EQ(idle->ZeroVelocity, !face);
    }
}
