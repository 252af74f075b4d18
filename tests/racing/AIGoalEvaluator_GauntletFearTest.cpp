// An opponent fears the enemy it sees now when that enemy holds an equipped triple shot within the radius, and flees
// to the point 100 beyond itself on the line from the enemy.

#include "components/ComponentWorldSupport.h"

#include "Components/AIGoalEvaluator_GauntletFear.h"
#include "Components/ObjectComponent_GauntletGamePowerup.h"
#include "framework/AI/goals/AIGoal_GotoPosition.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_Perception.h"
#include "framework/core/ClassManager.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "framework/math/Quaternion.h"
#include "support/VectorNear.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Tests when the evaluator reports fear and where its flee goal leads, with two objects: the enemy
// holds the inventory, the opponent the perception and the brain. Give and See prepare what the
// evaluator looks at, namely what the enemy has equipped and how long ago it was seen. A test then
// places the objects and passes the opponent's brain to Evaluate, CreateGoal or ModifyGoal.
// Perception records are written by hand, so See has to come before any expected fear or goal.
class GauntletFearTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        Enemy = NewObject("player");
        Opponent = NewObject("opponent");
        Perception = Attach(*Opponent, new CObjectComponent_Perception(Named("perception")));
        // The tests fill Enemies themselves, so the component must not refresh the list on its
        // own.
        Perception->AutoUpdate = false;
        Brain = Attach(*Opponent, new CObjectComponent_AIBrain(Named("brain")));
        Inventory = Attach(*Enemy, new CObjectComponent_Inventory(Named("inventory")));
        // This is the enemy's only slot, index 0, the one Give equips into.
        Inventory->AddEquipSlot(Named("hand"));
    }
    // A power-up item of the type, listed by the enemy's inventory and, when asked, in its equip slot.
    CWorldObject* Give(EGauntletGamePowerup type, bool equip)
    {
        CWorldObject* item = NewObject("item");
        auto* powerup = new CObjectComponent_GauntletGamePowerup(Named("powerup"));
        CaptureStdoutOf([&] { Attach(*item, powerup); });
        powerup->PowerupType = type;
        Inventory->AddItem(*item);
        if (equip)
            CaptureStdoutOf([&] { Inventory->EquipItem(0, *item, true); });
        // Returned so that a test can unequip the same item later.
        return item;
    }
    // The enemy as the opponent's first perceived enemy, seen age seconds ago.
    void See(float age)
    {
        // Clearing first leaves exactly one record, so Enemies[0] is this enemy however often See
        // is called.
        Perception->Enemies.clear();
        CObjectComponent_Perception::CPerceivedObject record;
        record.Object = Enemy;
        record.Age = age;
        Perception->Enemies.push_back(record);
    }

    CWorldObject* Enemy = nullptr;
    CWorldObject* Opponent = nullptr;
    CObjectComponent_Perception* Perception = nullptr;
    CObjectComponent_AIBrain* Brain = nullptr;
    CObjectComponent_Inventory* Inventory = nullptr;
    // The evaluator is not attached to the brain, which is passed in with each call. GoogleTest
    // builds a new fixture for each test, so a radius read in one test does not reach another.
    CAIGoalEvaluator_GauntletFear Fear{Named("fear")};
};
} // namespace

TEST_F(GauntletFearTest, FearsAnEnemySeenNowWithAnEquippedTripleShotInsideTheRadius)
{
    CWorldObject* tripleShot = Give(EGauntletGamePowerup_TripleShot, true);
    See(0.0f);
    // The enemy is not moved in this test, so each position is the opponent's offset from it. For
    // (0, 700, 385) the distance is sqrt(490000 + 148225), about 798.9, just inside 800. Both
    // limits are exclusive: exactly 800 away scores 0, and so does an age of 0.1, while 0.09 still
    // counts as now.
    const struct
    {
        const char* Name;
        C3DVector Position;
        float Age;
        float Score;
    } cases[] = {
        {"799 away", C3DVector(799, 0, 0), 0.0f, 1.0f},
        {"799 away in three dimensions", C3DVector(0, 700, 385), 0.09f, 1.0f},
        {"800 away", C3DVector(0, -800, 0), 0.0f, 0.0f},
        {"seen 0.1 s ago", C3DVector(100, 0, 0), 0.1f, 0.0f},
    };
    for (const auto& c : cases)
    {
        Opponent->SetPosition(c.Position);
        See(c.Age);
        // The score is all or nothing and does not fade with distance: 799 away already gives the
        // full 1, so an exact comparison fits.
        EXPECT_EQ(Fear.Evaluate(*Brain), c.Score) << c.Name;
    }

    // Only carried, or something else equipped: no fear.
    Opponent->SetPosition(C3DVector(100, 0, 0));
    See(0.0f);
    CaptureStdoutOf([&] { Inventory->UnEquipItem(*tripleShot); });
    EXPECT_EQ(Fear.Evaluate(*Brain), 0.0f);
    // Slot 0 is filled again, so the result depends on the type of the equipped power-up and not
    // merely on something being equipped.
    Give(EGauntletGamePowerup_Freeze, true);
    EXPECT_EQ(Fear.Evaluate(*Brain), 0.0f);
    // No perceived enemy at all.
    Perception->Enemies.clear();
    EXPECT_EQ(Fear.Evaluate(*Brain), 0.0f);
}

TEST_F(GauntletFearTest, AnEnemyWithoutInventoryOrEquipSlotIsNotFeared)
{
    See(0.0f);
    Opponent->SetPosition(C3DVector(100, 0, 0));
    CWorldObject* bare = NewObject("bare");
    // Only the object in the record is swapped. Its age stays 0, so the missing inventory is what
    // is tested.
    Perception->Enemies[0].Object = bare;
    EXPECT_EQ(Fear.Evaluate(*Brain), 0.0f);
    // Second stage: the inventory exists but has no slot, and looking for an equipped item must
    // still end in a score of 0.
    auto* empty = Attach(*bare, new CObjectComponent_Inventory(Named("inventory")));
    ASSERT_EQ(empty->GetNumEquipSlots(), 0u);
    EXPECT_EQ(Fear.Evaluate(*Brain), 0.0f);
}

TEST_F(GauntletFearTest, TheFleeGoalRunsOneHundredBeyondTheOpponentAwayFromTheEnemy)
{
    Enemy->SetPosition(C3DVector(1000, 50, 0));
    Opponent->SetPosition(C3DVector(1200, 50, 0));
    // The goal needs only a current enemy, not its triple shot.
    See(0.0f);
    std::unique_ptr<CAIGoalBase> goal(Fear.CreateGoal(*Brain));
    ASSERT_NE(goal, nullptr);
    // Checked before the static_cast below, which does not verify the class itself.
    ASSERT_TRUE(goal->GetClass().IsA(Class_CAIGoal_GotoPosition));
    auto* gotoGoal = static_cast<CAIGoal_GotoPosition*>(goal.get());
    // The enemy is 200 away along -x, so the flight direction is (1, 0, 0) and the target 1200 +
    // 100 = 1300. The step is 100 whatever the distance between the two.
    ExpectNear(gotoGoal->GetTargetPosition(), C3DVector(1300, 50, 0), 1e-3f);

    Opponent->SetPosition(C3DVector(1000, 250, 0));
    // The existing goal is given a new target and no second goal is made. The opponent is now
    // straight up +y from the enemy, so the target is 250 + 100 = 350.
    Fear.ModifyGoal(*Brain, gotoGoal);
    ExpectNear(gotoGoal->GetTargetPosition(), C3DVector(1000, 350, 0), 1e-3f);

    // Standing on the enemy: 100 ahead along the opponent's facing.
    Opponent->SetPositionAndRotation(Enemy->GetPosition(), CQuaternion(CEulerRotation(PI / 2.0f, 0.0f, 0.0f)));
    Fear.ModifyGoal(*Brain, gotoGoal);
    // With both at one point there is no line between them to follow. A yaw of PI / 2 faces +y,
    // which gives 50 + 100 = 150.
    ExpectNear(gotoGoal->GetTargetPosition(), C3DVector(1000, 150, 0), 1e-3f);

    // An enemy seen too long ago neither makes nor moves a goal.
    See(0.1f);
    // An age of 0.1 is refused here just as in Evaluate.
    EXPECT_EQ(Fear.CreateGoal(*Brain), nullptr);
    // The opponent is moved so that a recalculated target would show: it would lie near (-100,
    // -5), while the goal must keep (1000, 150).
    Opponent->SetPosition(C3DVector(0, 0, 0));
    Fear.ModifyGoal(*Brain, gotoGoal);
    ExpectNear(gotoGoal->GetTargetPosition(), C3DVector(1000, 150, 0), 1e-3f);
}

TEST_F(GauntletFearTest, RadiusIsReadAndWrittenAfterTheBaseAndTheClassIsMadeByName)
{
    // A single read takes the radius from the element's own attribute and the condition from its
    // Scripting child.
    CaptureStdoutOf([&] { Fear.ReadFromXML(*Parse("<Goal radius='250'><Scripting condition='Scared'/></Goal>")); });
    EXPECT_FLOAT_EQ(Fear.Radius, 250.0f);
    EXPECT_EQ(Fear.Condition, CString("Scared"));
    // An element without the attribute keeps the 250 already read and does not return to the
    // default.
    Fear.ReadFromXML(*Parse("<Goal/>"));
    EXPECT_FLOAT_EQ(Fear.Radius, 250.0f);
    CXmlElement written(CString("Goal"));
    Fear.WriteToXML(written, true);
    EXPECT_FLOAT_EQ(written.getFloatAttribute("radius", 0.0f), 250.0f);

    std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName("CAIGoalEvaluator_GauntletFear"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetClass().GetParent(), &Class_CAIGoalEvaluatorBase);
    // A new instance starts with 800, the limit that the scoring test counts on.
    EXPECT_FLOAT_EQ(static_cast<CAIGoalEvaluator_GauntletFear*>(made.get())->Radius, 800.0f);
}
