// The evaluators that fire at, face or blow up near what the owner perceives or is told to attack: each looks only at
// the nearest enemy record or at the brain's scripted target properties and answers with a perform-action goal
// (a face-object goal for the facing one).

#include "framework/AI/goals/AIGoalEvaluator_ShootEnemy.h"

#include "EnemyGoalSupport.h"
#include "framework/AI/WorldObjectAction_StartFire.h"
#include "framework/AI/goals/AIGoal_PerformAction.h"
#include "framework/core/Property.h"
#include "framework/io/XmlElement.h"
#include "framework/math/Quaternion.h"

#include <memory>
#include <string>

namespace
{
class CombatTest : public EnemyGoalTest
{
protected:
    // The goal's action as a start-fire action, or null.
    static CWorldObjectAction_StartFire* StartFireOf(CAIGoalBase* goal)
    {
        auto* perform = dynamic_cast<CAIGoal_PerformAction*>(goal);
        EXPECT_NE(perform, nullptr);
        return perform ? dynamic_cast<CWorldObjectAction_StartFire*>(perform->GetAction()) : nullptr;
    }
    // Where the rotation points the owner's forward (x) axis.
    static C3DVector Forward(const CQuaternion& rotation) { return rotation.RotateVector(C3DVector(1, 0, 0)); }
};

void ExpectNear(const C3DVector& actual, const C3DVector& expected)
{
    EXPECT_NEAR(actual.X, expected.X, 1e-3f);
    EXPECT_NEAR(actual.Y, expected.Y, 1e-3f);
    EXPECT_NEAR(actual.Z, expected.Z, 1e-3f);
}
} // namespace

TEST_F(CombatTest, ShootEnemyFiresOnlyForTheNearestEnemyInSightStrictlyWithinTheProximity)
{
    CAIGoalEvaluator_ShootEnemy shoot(IdleGoalName("shoot"));
    struct
    {
        const char* name;
        C3DVector offset;
        float age;
        float score;
    } const cases[] = {
        {"at 399", C3DVector(399, 0, 0), 0.0f, 1.0f},
        {"at 400", C3DVector(0, 400, 0), 0.0f, 0.0f},
        {"at 400 in 3D", C3DVector(0, 240, 320), 0.0f, 0.0f},
        {"unseen for 0.1 s", C3DVector(10, 0, 0), 0.1f, 0.0f},
        {"unseen for 0.09 s", C3DVector(10, 0, 0), 0.09f, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Enemy(c.offset, c.age);
        EXPECT_EQ(shoot.Evaluate(*Brain), c.score);
    }

    // A nearer enemy further down the list does not count, nor does a bystander in another list.
    Perception->Enemies.clear();
    Enemy(C3DVector(10, 0, 0));
    Enemy(C3DVector(500, 0, 0));
    EXPECT_EQ(shoot.Evaluate(*Brain), 0.0f);
    CObjectComponent_Perception::CPerceivedObject bystander;
    bystander.Object = NewObject("bystander");
    bystander.Object.Get()->SetPosition(Owner->GetPosition());
    Perception->Players.push_back(bystander);
    Perception->Perceived.push_back(bystander);
    EXPECT_EQ(shoot.Evaluate(*Brain), 0.0f);

    shoot.Proximity = 600.0f;
    EXPECT_EQ(shoot.Evaluate(*Brain), 1.0f);
}

TEST_F(CombatTest, ShootEnemyNeitherFiresNorMakesAGoalWithoutPerceptionOrALiveNearestEnemy)
{
    CAIGoalEvaluator_ShootEnemy shoot(IdleGoalName("shoot"));
    EXPECT_EQ(shoot.Evaluate(*Brain), 0.0f);
    EXPECT_EQ(shoot.CreateGoal(*Brain), nullptr);

    // A live enemy behind a destroyed nearest one does not stand in for it.
    Enemy(C3DVector(20, 0, 0));
    CWorldObject* gone = Enemy(C3DVector(10, 0, 0));
    EXPECT_EQ(shoot.Evaluate(*Brain), 1.0f);
    TheWorld->RemoveObject(*gone, true, false);
    EXPECT_EQ(shoot.Evaluate(*Brain), 0.0f);
    EXPECT_EQ(shoot.CreateGoal(*Brain), nullptr);

    Enemy(C3DVector(10, 0, 0));
    Owner->RemoveObjectComponent(*Perception, true);
    EXPECT_EQ(shoot.Evaluate(*Brain), 0.0f);
    EXPECT_EQ(shoot.CreateGoal(*Brain), nullptr);
}

TEST_F(CombatTest, ShootEnemyAimsAStartFireActionAtTheNearestEnemyEvenOneOutOfSight)
{
    CAIGoalEvaluator_ShootEnemy shoot(IdleGoalName("shoot"));
    shoot.FaceTarget = true;
    shoot.StopMoving = true;
    shoot.WeaponName = CString("cannon");
    Enemy(C3DVector(-50, 0, 0));
    CWorldObject* nearest = Enemy(C3DVector(0, 0, 900), 5.0f);

    CWorldObjectAction_StartFire* fire = StartFireOf(&Own(shoot.CreateGoal(*Brain)));
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->GetObject(), Owner);
    EXPECT_EQ(fire->GetTarget(), nearest);
    ExpectNear(Forward(fire->GetFacing()), C3DVector(0, 0, 1));
    EXPECT_TRUE(fire->GetFollowTarget());
    EXPECT_STREQ(fire->GetWeaponName().c_str(), "cannon");
    EXPECT_TRUE(fire->GetStopMotion());
    EXPECT_STREQ(fire->GetAnimation().c_str(), "startfire");
    EXPECT_EQ(fire->GetBlendTime(), 0.1f);
    EXPECT_EQ(fire->GetBlendOutTime(), -1.0f);
    EXPECT_FALSE(fire->GetCancelWhenUnplayable());
    EXPECT_FALSE(fire->IsLooping());

    // The flags pass through as set, off as well as on.
    shoot.FaceTarget = false;
    shoot.StopMoving = false;
    shoot.WeaponName = CString();
    Perception->Enemies.front().Object.Get()->SetPosition(Owner->GetPosition() + C3DVector(0, -3, 0));
    fire = StartFireOf(&Own(shoot.CreateGoal(*Brain)));
    ASSERT_NE(fire, nullptr);
    ExpectNear(Forward(fire->GetFacing()), C3DVector(0, -1, 0));
    EXPECT_FALSE(fire->GetFollowTarget());
    EXPECT_TRUE(fire->GetWeaponName().empty());
    EXPECT_FALSE(fire->GetStopMotion());
}

TEST_F(CombatTest, ShootEnemyReadsAndAlwaysWritesItsSettings)
{
    CAIGoalEvaluator_ShootEnemy shoot(IdleGoalName("shoot"));
    CXmlElement defaults(CString("Goal"));
    shoot.WriteToXML(defaults, false);
    EXPECT_STREQ(defaults.getStringAttribute("face_target", CString("?")).c_str(), "false") << ToText(defaults);
    EXPECT_STREQ(defaults.getStringAttribute("stop_moving", CString("?")).c_str(), "false") << ToText(defaults);
    EXPECT_TRUE(defaults.hasAttribute(CString("weapon_name"))) << ToText(defaults);
    EXPECT_EQ(defaults.getFloatAttribute("proximity", 7.0f), 400.0f) << ToText(defaults);

    shoot.ReadFromXML(*Parse("<Goal face_target='true' stop_moving='true' weapon_name='gun' proximity='12.5'>"
                             "<Scripting condition='Armed'/></Goal>"));
    EXPECT_TRUE(shoot.FaceTarget);
    EXPECT_TRUE(shoot.StopMoving);
    EXPECT_STREQ(shoot.WeaponName.c_str(), "gun");
    EXPECT_EQ(shoot.Proximity, 12.5f);
    EXPECT_EQ(std::string(shoot.Condition.c_str()), "Armed");
    shoot.ReadFromXML(*Parse("<Goal/>"));
    EXPECT_TRUE(shoot.FaceTarget);
    EXPECT_STREQ(shoot.WeaponName.c_str(), "gun");
    EXPECT_EQ(shoot.Proximity, 12.5f);

    CXmlElement written(CString("Goal"));
    shoot.WriteToXML(written, false);
    EXPECT_STREQ(written.getStringAttribute("face_target", CString("?")).c_str(), "true") << ToText(written);
    EXPECT_STREQ(written.getStringAttribute("weapon_name", CString("?")).c_str(), "gun") << ToText(written);
    EXPECT_EQ(written.getFloatAttribute("proximity", 7.0f), 12.5f) << ToText(written);
}

TEST_F(CombatTest, ABrainWithShootEnemyHandsAStartFireActionToTheOwnersManager)
{
    Brain->ReadFromXML(*Parse("<Component><Goals><Goal class='CAIGoalEvaluator_ShootEnemy' proximity='12'/>"
                              "</Goals></Component>"));
    CWorldObject* enemy = Enemy(C3DVector(12, 0, 0));
    Brain->Update(0.1f);
    EXPECT_EQ(Brain->GetCurrentGoal(), nullptr);

    enemy->SetPosition(Owner->GetPosition() + C3DVector(11.9f, 0, 0));
    Brain->Update(0.1f);
    CWorldObjectAction_StartFire* fire = StartFireOf(Brain->GetCurrentGoal());
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->GetTarget(), enemy);
    ASSERT_FALSE(Manager->GetQueue().empty());
    EXPECT_EQ(Manager->GetQueue()[0].Get(), fire);
}
