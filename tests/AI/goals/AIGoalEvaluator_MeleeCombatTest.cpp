// Melee-combat evaluator: fires for the first perceived enemy strictly within 120 units (in 3D), whatever the brain's
// "GotoTargetProximity", and punches that enemy; no goal once it is gone.

#include "framework/AI/goals/AIGoalEvaluator_MeleeCombat.h"

#include "EnemyGoalSupport.h"
#include "framework/AI/WorldObjectAction_MeleeAttack.h"
#include "framework/AI/goals/AIGoal_PerformAction.h"
#include "framework/core/Property.h"

#include <memory>

namespace
{
class MeleeCombatTest : public EnemyGoalTest
{
protected:
    CAIGoalEvaluator_MeleeCombat Melee{IdleGoalName("melee")};
};
} // namespace

TEST_F(MeleeCombatTest, FiresOnlyForTheFirstEnemyStrictlyWithinReach)
{
    // A proximity property the reach does not follow.
    const CProperty_Float proximity(500.0f);
    Brain->SetProperty(IdleGoalName("GotoTargetProximity"), &proximity);
    struct
    {
        const char* name;
        C3DVector offset;
        float score;
    } const cases[] = {
        {"at 119.9", C3DVector(119.9f, 0, 0), 1.0f},
        {"at 120", C3DVector(0, 120, 0), 0.0f},
        {"at 120 in 3D", C3DVector(0, 72, 96), 0.0f},
        {"below, within", C3DVector(0, 0, -119.9f), 1.0f},
        {"at 300", C3DVector(300, 0, 0), 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Enemy(c.offset);
        EXPECT_EQ(Melee.Evaluate(*Brain), c.score);
    }
    // A nearer enemy further down the list does not count.
    Perception->Enemies.clear();
    Enemy(C3DVector(10, 0, 0));
    Enemy(C3DVector(500, 0, 0));
    EXPECT_EQ(Melee.Evaluate(*Brain), 0.0f);
}

TEST_F(MeleeCombatTest, NeverFiresWithoutPerceptionOrALiveFirstEnemy)
{
    // Near, but only perceived, not an enemy.
    CObjectComponent_Perception::CPerceivedObject record;
    record.Object = NewObject("bystander");
    record.Object.Get()->SetPosition(Owner->GetPosition());
    Perception->Perceived.push_back(record);
    Perception->Players.push_back(record);
    EXPECT_EQ(Melee.Evaluate(*Brain), 0.0f);

    CWorldObject* gone = Enemy(C3DVector(10, 0, 0));
    EXPECT_EQ(Melee.Evaluate(*Brain), 1.0f);
    TheWorld->RemoveObject(*gone, true, false);
    EXPECT_EQ(Melee.Evaluate(*Brain), 0.0f);
    EXPECT_EQ(Melee.CreateGoal(*Brain), nullptr);

    Enemy(C3DVector(10, 0, 0));
    Owner->RemoveObjectComponent(*Perception, true);
    EXPECT_EQ(Melee.Evaluate(*Brain), 0.0f);
    EXPECT_EQ(Melee.CreateGoal(*Brain), nullptr);
}

TEST_F(MeleeCombatTest, ItsGoalPunchesTheFirstEnemy)
{
    Enemy(C3DVector(300, 0, 0));
    CWorldObject* first = Enemy(C3DVector(50, 0, 0));
    auto* perform = dynamic_cast<CAIGoal_PerformAction*>(&Own(Melee.CreateGoal(*Brain)));
    ASSERT_NE(perform, nullptr);
    auto* attack = dynamic_cast<CWorldObjectAction_MeleeAttack*>(perform->GetAction());
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->GetObject(), Owner);
    EXPECT_EQ(attack->GetTarget(), first);
    EXPECT_STREQ(attack->GetAnimation().c_str(), "punch");
    EXPECT_EQ(attack->GetBlendTime(), 0.1f);
    EXPECT_FALSE(attack->IsLooping());
    EXPECT_TRUE(attack->GetCancelWhenUnplayable());
    EXPECT_TRUE(attack->GetStopMotion());

    // Run by the brain's goal, the attack goes to the owner's manager.
    perform->OnActivate();
    ASSERT_EQ(Manager->GetQueue().size(), 1u);
    EXPECT_EQ(Manager->GetQueue()[0].Get(), attack);
}
