// Wait-for-player evaluator: fires only while player 0's object is strictly farther (in 3D) than the brain's float
// "WaitForTargetProximity" (500 otherwise), never without a player object or against its script condition.

#include "framework/AI/goals/AIGoalEvaluator_WaitForPlayer.h"

#include "components/ComponentWorldSupport.h"
#include "framework/AI/goals/AIGoal_Idle.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/Property.h"
#include "support/IndexedName.h"

#include <memory>

namespace
{
// Places an owner with a brain and player 0's world object in a test world and checks when the
// evaluator scores 1 or 0 for the distance between them. ScoreAt moves the player relative to the
// owner and asks the fixture's evaluator directly, so those tests depend only on the distance and
// the brain's property. The last test takes the longer path: it loads two evaluators from XML and
// lets the brain's own update pick the goal. Player 0 must hold a world object before scoring,
// which is why SetUp binds it last.
class WaitForPlayerTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        Owner = NewObject("waiter");
        // Off the origin on purpose. With the offset (300, 0, 400) the player stands at (310, 20,
        // 430), exactly 500 from the owner but about 530 from the origin, so measuring from the
        // wrong point would change the score.
        Owner->SetPosition(C3DVector(10, 20, 30));
        Brain = Attach(*Owner, new CObjectComponent_AIBrain(Named("brain")));
        Player = NewObject("player");
        Players = CGameFramework::StaticGetPlayerManager();
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to use a
        // missing manager or player.
        ASSERT_NE(Players, nullptr);
        ASSERT_NE(Players->GetPlayer(0), nullptr);
        Players->GetPlayer(0)->SetWorldObject(Player);
    }
    float ScoreAt(const C3DVector& offset)
    {
        Player->SetPosition(Owner->GetPosition() + offset);
        return Evaluator.Evaluate(*Brain);
    }

    CWorldObject* Owner = nullptr;
    CWorldObject* Player = nullptr;
    CObjectComponent_AIBrain* Brain = nullptr;
    CGameComponent_PlayerManager* Players = nullptr;
    CAIGoalEvaluator_WaitForPlayer Evaluator{Named("wait")};
};
} // namespace

TEST_F(WaitForPlayerTest, FiresOnlyBeyondTheProximityWithFiveHundredWithoutAFloatProperty)
{
    struct
    {
        const char* name;
        // Allocated in the table and owned by nobody until the loop below wraps it; null stands
        // for no property.
        const CProperty* proximity;
        C3DVector offset;
        float score;
    } const cases[] = {
        {"default, at 500", nullptr, C3DVector(300, 0, 400), 0.0f},
        {"default, beyond", nullptr, C3DVector(0, 0, 500.1f), 1.0f},
        {"integer, at 500", new CProperty_Int(100), C3DVector(0, 500, 0), 0.0f},
        {"integer, beyond", new CProperty_Int(100), C3DVector(0, 500.1f, 0), 1.0f},
        {"float, at 100", new CProperty_Float(100.0f), C3DVector(0, 60, 80), 0.0f},
        {"float, beyond", new CProperty_Float(100.0f), C3DVector(0, 0, -100.1f), 1.0f},
    };
    // The first row has length sqrt(300² + 400²) = 500 and scores 0, so the comparison is strict.
    // The integer rows also switch at 500 although they hold 100, which shows that a property of
    // another kind is ignored. The float rows switch at 100, since (0, 60, 80) is exactly 100
    // long.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Keeps the property alive through the scoring and deletes it when the pass ends.
        std::unique_ptr<const CProperty> held(c.proximity);
        Brain->SetProperty(Named("WaitForTargetProximity"), c.proximity);
        EXPECT_EQ(ScoreAt(c.offset), c.score);
    }
}

TEST_F(WaitForPlayerTest, NeverFiresWithoutAPlayerObjectOrAgainstItsCondition)
{
    // With no object there is no distance to measure, and the answer must be 0.
    Players->GetPlayer(0)->SetWorldObject(nullptr);
    EXPECT_EQ(Evaluator.Evaluate(*Brain), 0.0f);

    Players->GetPlayer(0)->SetWorldObject(Player);
    CWorldObject* scripted = NewObject("scripted");
    // Loading goes through the stdout capture, and the captured text is dropped.
    CaptureStdoutOf([&] {
        scripted->ReadFromXML(*Parse("<object class='CWorldObject'><object class='CObjectComponent_Script'>"
                                     "function No() return false end</object></object>"));
    });
    auto* brain = Attach(*scripted, new CObjectComponent_AIBrain(Named("brain")));
    Player->SetPosition(C3DVector(5000, 0, 0));
    // Firing here first proves that the distance is large enough, so the 0 further down can come
    // only from the condition.
    EXPECT_EQ(Evaluator.Evaluate(*brain), 1.0f);
    Evaluator.Condition = "No";
    EXPECT_EQ(Evaluator.Evaluate(*brain), 0.0f);
}

TEST_F(WaitForPlayerTest, ItsGoalStandsIdleFacingNothing)
{
    std::unique_ptr<CAIGoalBase> goal(Evaluator.CreateGoal(*Brain));
    auto* idle = dynamic_cast<CAIGoal_Idle*>(goal.get());
    ASSERT_NE(idle, nullptr);
    EXPECT_FALSE(idle->FaceTarget);
    EXPECT_TRUE(idle->ZeroVelocity);
    EXPECT_EQ(idle->GetStatus(), EAIGoalStatus::Inactive);
}

TEST_F(WaitForPlayerTest, ABrainWaitsWhileThePlayerIsFarAndFallsBackToItsIdleEvaluatorOnceItIsNear)
{
    auto* physics = Attach(*Owner, new CObjectComponent_Physics(Named("physics")));
    Brain->ReadFromXML(*Parse("<Component><Goals><Goal index='0' class='CAIGoalEvaluator_WaitForPlayer'/>"
                              "<Goal index='1' class='CAIGoalEvaluator_Idle' face_target='true' zero_velocity='false'/>"
                              "</Goals></Component>"));
    // The 9 is a marker: a goal that zeroes the velocity wipes it, and one that doesn't leaves it
    // readable.
    physics->SetVelocity(C3DVector(9, 0, 0));
    Player->SetPosition(Owner->GetPosition() + C3DVector(600, 0, 0));
    Brain->Update(0.1f);
    auto* waiting = dynamic_cast<CAIGoal_Idle*>(Brain->GetCurrentGoal());
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(Brain->GetCurrentEvaluator(), Brain->GetEvaluators()[0].get());
    EXPECT_FALSE(waiting->FaceTarget);
    EXPECT_EQ(physics->GetDesiredVelocity().X, 0.0f);

    // Set again because the waiting goal has just zeroed it; otherwise the final check for 9 would
    // prove nothing.
    physics->SetVelocity(C3DVector(9, 0, 0));
    // At 400 the player is inside the default 500, so the first evaluator scores 0 and the brain
    // moves on to the second.
    Player->SetPosition(Owner->GetPosition() + C3DVector(400, 0, 0));
    Brain->Update(0.1f);
    auto* idle = dynamic_cast<CAIGoal_Idle*>(Brain->GetCurrentGoal());
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(Brain->GetCurrentEvaluator(), Brain->GetEvaluators()[1].get());
    EXPECT_TRUE(idle->FaceTarget);
    EXPECT_EQ(physics->GetDesiredVelocity().X, 9.0f);

    CXmlElement written(CString("Component"));
    Brain->WriteToXML(written, false);
    const std::string text = ToText(written);
    // Matching both attributes as one string also fixes their order and spacing in the written
    // XML.
    EXPECT_NE(text.find("face_target=\"true\" zero_velocity=\"false\""), std::string::npos) << text;
}
