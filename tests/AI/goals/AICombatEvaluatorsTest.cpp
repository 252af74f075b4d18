// The evaluators that fire at, face or blow up near what the owner perceives or is told to attack: each looks only at
// the nearest enemy record or at the brain's scripted target properties and answers with a perform-action goal
// (a face-object goal for the facing one).

#include "framework/AI/goals/AIGoalEvaluator_FaceEnemy.h"
#include "framework/AI/goals/AIGoalEvaluator_SelfDestruct.h"
#include "framework/AI/goals/AIGoalEvaluator_ShootEnemy.h"
#include "framework/AI/goals/AIGoalEvaluator_ShootScriptedTarget.h"
#include "framework/AI/goals/AIGoalEvaluator_ShootScriptedTargetPos.h"

#include "EnemyGoalSupport.h"
#include "framework/AI/WorldObjectAction_SelfDestruct.h"
#include "framework/AI/WorldObjectAction_StartFire.h"
#include "framework/AI/goals/AIGoal_FaceObject.h"
#include "framework/AI/goals/AIGoal_Idle.h"
#include "framework/AI/goals/AIGoal_PerformAction.h"
#include "framework/worldobjects/WorldObject_Group.h"
#include "framework/core/Property.h"
#include "framework/io/XmlElement.h"
#include "framework/math/Quaternion.h"
#include "support/AllocationCounter.h"
#include "support/VectorNear.h"

#include <memory>
#include <string>

namespace
{
// Tests the evaluators in two ways. Some call Evaluate, CreateGoal and ModifyGoal directly on a
// local evaluator, while others load one into the brain from XML and let Brain->Update pick,
// activate and modify the goal. Both kinds share the base fixture's owner, brain, perception,
// physics and action manager. Enemies reach the evaluators through the perception list, where the
// record added last stands in front and counts as the nearest, so the order of the Enemy calls
// matters more than the offsets. Scripted targets reach them as named properties on the brain.
class CombatTest : public EnemyGoalTest
{
protected:
    // The goal's action as a start-fire action, or null.
    static CWorldObjectAction_StartFire* StartFireOf(CAIGoalBase* goal)
    {
        // A null goal or a goal of another kind fails the test here. A perform-action goal holding
        // some other action only yields null, so callers still have to assert on the result.
        auto* perform = dynamic_cast<CAIGoal_PerformAction*>(goal);
        EXPECT_NE(perform, nullptr);
        return perform ? dynamic_cast<CWorldObjectAction_StartFire*>(perform->GetAction()) : nullptr;
    }
    // Where the rotation points the owner's forward (x) axis.
    static C3DVector Forward(const CQuaternion& rotation) { return rotation.RotateVector(C3DVector(1, 0, 0)); }
};

} // namespace

// The default proximity is 400 and the comparison is strict: 399 scores 1, exactly 400 scores 0.
// Sight has a limit of its own, since a record 0.09 s old still counts and one 0.1 s old does not.
TEST_F(CombatTest, EnemyEvaluatorsFireOnlyForTheNearestEnemyInSightStrictlyWithinTheProximity)
{
    CAIGoalEvaluator_ShootEnemy shoot(IdleGoalName("shoot"));
    CAIGoalEvaluator_FaceEnemy face(IdleGoalName("face"));
    CAIGoalEvaluator_SelfDestruct selfDestruct(IdleGoalName("boom"));
    // Proximity is reached through a pointer to each evaluator's own field, so the loop can widen
    // it while holding the evaluator by its base type.
    struct
    {
        CAIGoalEvaluatorBase* evaluator;
        float* proximity;
    } const evaluators[] = {{&shoot, &shoot.Proximity}, {&face, &face.Proximity},
                            {&selfDestruct, &selfDestruct.Proximity}};
    // The offset (0, 240, 320) has length sqrt(57600 + 102400) = 400, so it scores 0 only if all
    // three axes are measured; leaving out z would give 240 and a score of 1.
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
    for (const auto& e : evaluators)
    {
        SCOPED_TRACE(e.evaluator->GetClass().GetName().c_str());
        // The three evaluators share one perception component, so the enemies and the bystander
        // left by the previous round have to go first.
        Perception->Enemies.clear();
        Perception->Players.clear();
        Perception->Perceived.clear();
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Records pile up from case to case, but each new one goes to the front and is the one
            // judged. In the second case the enemy at 399 is still in the list behind the one at
            // 400, and the score is 0 all the same.
            Enemy(c.offset, c.age);
            EXPECT_EQ(e.evaluator->Evaluate(*Brain), c.score);
        }

        // A nearer enemy further down the list does not count, nor does a bystander in another list.
        Perception->Enemies.clear();
        // The enemy at 10 is added first and so ends up behind the one at 500. A search for the
        // truly closest record would find 10 and score 1.
        Enemy(C3DVector(10, 0, 0));
        Enemy(C3DVector(500, 0, 0));
        EXPECT_EQ(e.evaluator->Evaluate(*Brain), 0.0f);
        CObjectComponent_Perception::CPerceivedObject bystander;
        bystander.Object = NewObject("bystander");
        // Standing on the owner puts the bystander at distance 0, so reading either of the other
        // two lists would raise the score.
        bystander.Object.Get()->SetPosition(Owner->GetPosition());
        Perception->Players.push_back(bystander);
        Perception->Perceived.push_back(bystander);
        EXPECT_EQ(e.evaluator->Evaluate(*Brain), 0.0f);

        *e.proximity = 600.0f;
        // With the limit at 600 the front enemy at 500 comes into range. This shows that the zeros
        // above came from its distance and not from an unusable record.
        EXPECT_EQ(e.evaluator->Evaluate(*Brain), 1.0f);
    }
}

TEST_F(CombatTest, EnemyEvaluatorsNeitherFireNorMakeAGoalWithoutPerceptionOrALiveNearestEnemy)
{
    CAIGoalEvaluator_ShootEnemy shoot(IdleGoalName("shoot"));
    CAIGoalEvaluator_FaceEnemy face(IdleGoalName("face"));
    CAIGoalEvaluator_SelfDestruct selfDestruct(IdleGoalName("boom"));
    CAIGoalEvaluatorBase* const evaluators[] = {&shoot, &face, &selfDestruct};
    // Checks both calls, because CreateGoal has to refuse on its own: it can be called without a
    // preceding Evaluate and must answer null when there is nothing to aim at.
    const auto expectNothing = [&](const char* when) {
        for (CAIGoalEvaluatorBase* evaluator : evaluators)
        {
            SCOPED_TRACE(std::string(when) + ", " + evaluator->GetClass().GetName().c_str());
            EXPECT_EQ(evaluator->Evaluate(*Brain), 0.0f);
            EXPECT_EQ(evaluator->CreateGoal(*Brain), nullptr);
        }
    };
    expectNothing("no enemy");

    // A live enemy behind a destroyed nearest one does not stand in for it.
    Enemy(C3DVector(20, 0, 0));
    // Added last, so this is the front record, with the live enemy at 20 behind it.
    CWorldObject* gone = Enemy(C3DVector(10, 0, 0));
    // Both enemies are within 400 and freshly seen, so a score of 1 here means that the later zero
    // is due to the removal alone.
    for (CAIGoalEvaluatorBase* evaluator : evaluators)
        EXPECT_EQ(evaluator->Evaluate(*Brain), 1.0f) << evaluator->GetClass().GetName().c_str();
    // Only the object goes; nothing here takes its record out of the perception list, so the
    // evaluators meet a front record whose object is gone.
    TheWorld->RemoveObject(*gone, true, false);
    expectNothing("nearest destroyed");

    // Puts a live enemy in front again, so that the missing component is the only reason left for
    // finding nothing.
    Enemy(C3DVector(10, 0, 0));
    Owner->RemoveObjectComponent(*Perception, true);
    expectNothing("no perception");
}

// Range and sight are judged by Evaluate alone. The front enemy is 900 away and was last seen 5 s
// ago, which fails both limits (400 and 0.1 s), yet CreateGoal still builds a goal for it.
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
    // The facing is the direction from the owner to the enemy, here (0, 0, 900) scaled to (0, 0,
    // 1). The other enemy, at (-50, 0, 0), would have given (-1, 0, 0).
    ExpectNear(Forward(fire->GetFacing()), C3DVector(0, 0, 1), 1e-3f);
    EXPECT_TRUE(fire->GetFollowTarget());
    EXPECT_STREQ(fire->GetWeaponName().c_str(), "cannon");
    EXPECT_TRUE(fire->GetStopMotion());
    // Nothing above sets the animation, the blend times or the loop and cancel flags, so these are
    // the values the evaluator itself gives to a fire action.
    EXPECT_STREQ(fire->GetAnimation().c_str(), "startfire");
    EXPECT_EQ(fire->GetBlendTime(), 0.1f);
    EXPECT_EQ(fire->GetBlendOutTime(), -1.0f);
    EXPECT_FALSE(fire->GetCancelWhenUnplayable());
    EXPECT_FALSE(fire->IsLooping());

    // The flags pass through as set, off as well as on.
    shoot.FaceTarget = false;
    shoot.StopMoving = false;
    shoot.WeaponName = CString();
    // The front record is the enemy that was 900 away. Moving it straight below the owner shows
    // that a new goal takes the position at the time of CreateGoal: (0, -3, 0) becomes the
    // direction (0, -1, 0).
    Perception->Enemies.front().Object.Get()->SetPosition(Owner->GetPosition() + C3DVector(0, -3, 0));
    fire = StartFireOf(&Own(shoot.CreateGoal(*Brain)));
    ASSERT_NE(fire, nullptr);
    ExpectNear(Forward(fire->GetFacing()), C3DVector(0, -1, 0), 1e-3f);
    EXPECT_FALSE(fire->GetFollowTarget());
    EXPECT_TRUE(fire->GetWeaponName().empty());
    EXPECT_FALSE(fire->GetStopMotion());
}

// A turret's brain takes up a shoot goal with every shot: once warm, the goal and its fire action take no block.
TEST_F(CombatTest, AWarmShootEnemyGoalAndItsFireActionTakeNoBlock)
{
    CAIGoalEvaluator_ShootEnemy shoot(IdleGoalName("shoot"));
    Enemy(C3DVector(0, 0, 9));
    // Warms up: this first goal and its action may allocate, and deleting them leaves their blocks
    // for the measured call.
    delete shoot.CreateGoal(*Brain);
    // An empty ignore list leaves no caller out of the count, and forgetting earlier callers keeps
    // the failure message to those of the measured stretch.
    AllocationCounter::IgnoreCallersIn({});
    AllocationCounter::ForgetCallers();
    const size_t before = AllocationCounter::CountOutsideIgnored();
    CAIGoalBase* goal = shoot.CreateGoal(*Brain);
    // Read right after CreateGoal, so that the cast in StartFireOf and the test's own expectations
    // cannot add to the count.
    const size_t taken = AllocationCounter::CountOutsideIgnored() - before;
    // The action is reached through the goal, so this has to be found out before the goal is
    // deleted.
    const bool fires = StartFireOf(goal) != nullptr;
    delete goal;
    EXPECT_TRUE(fires);
    EXPECT_EQ(taken, 0u) << AllocationCounter::FirstCallers();
}

// Each evaluator goes through three steps: write the defaults, read a full element followed by an
// empty one, then write again. The second write has to show the values of the full element.
TEST_F(CombatTest, EveryEvaluatorReadsAndAlwaysWritesItsSettingsAndOnlyTheFiringPointOneHasNoProximity)
{
    CAIGoalEvaluator_ShootEnemy shoot(IdleGoalName("shoot"));
    CAIGoalEvaluator_FaceEnemy face(IdleGoalName("face"));
    CAIGoalEvaluator_ShootScriptedTarget target(IdleGoalName("target"));
    CAIGoalEvaluator_ShootScriptedTargetPos point(IdleGoalName("point"));
    CAIGoalEvaluator_SelfDestruct selfDestruct(IdleGoalName("boom"));
    // The flags say which optional attributes an evaluator has. They are checked both ways, so an
    // attribute that should not be written fails the test too.
    struct
    {
        CAIGoalEvaluatorBase* evaluator;
        bool proximity;
        bool timer;
    } const cases[] = {{&shoot, true, false},
                       {&face, true, false},
                       {&target, true, false},
                       {&point, false, false},
                       {&selfDestruct, true, true}};
    // A fallback that no setting uses. The default weapon name is empty, so an empty fallback
    // could not tell a written empty attribute from an absent one.
    const CString missing("?");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.evaluator->GetClass().GetName().c_str());
        CXmlElement defaults(CString("Goal"));
        // Nothing has been set yet, and the attributes are expected all the same: a setting at its
        // default is written out, not skipped.
        c.evaluator->WriteToXML(defaults, false);
        EXPECT_STREQ(defaults.getStringAttribute("face_target", missing).c_str(), "false") << ToText(defaults);
        EXPECT_STREQ(defaults.getStringAttribute("stop_moving", missing).c_str(), "false") << ToText(defaults);
        EXPECT_STREQ(defaults.getStringAttribute("weapon_name", missing).c_str(), "") << ToText(defaults);
        EXPECT_EQ(defaults.hasAttribute(CString("proximity")), c.proximity) << ToText(defaults);
        if (c.proximity)
        {
            // The fallback of 7 differs from the expected 400, so an attribute that is absent or
            // cannot be read as a number fails here.
            EXPECT_EQ(defaults.getFloatAttribute("proximity", 7.0f), 400.0f) << ToText(defaults);
        }
        EXPECT_EQ(defaults.hasAttribute(CString("timer")), c.timer) << ToText(defaults);
        if (c.timer)
        {
            EXPECT_EQ(defaults.getFloatAttribute("timer", 7.0f), 5.0f) << ToText(defaults);
        }

        // The same text goes to all five evaluators, including a proximity and a timer that some
        // of them do not have. The written element below shows that the firing-point evaluator
        // does not pass the proximity on.
        c.evaluator->ReadFromXML(*Parse("<Goal face_target='true' stop_moving='true' weapon_name='gun' "
                                        "proximity='12.5' timer='2.5'><Scripting condition='Armed'/></Goal>"));
        EXPECT_EQ(std::string(c.evaluator->Condition.c_str()), "Armed");
        // What is missing keeps its value.
        c.evaluator->ReadFromXML(*Parse("<Goal/>"));

        CXmlElement written(CString("Goal"));
        c.evaluator->WriteToXML(written, false);
        EXPECT_STREQ(written.getStringAttribute("face_target", missing).c_str(), "true") << ToText(written);
        EXPECT_STREQ(written.getStringAttribute("stop_moving", missing).c_str(), "true") << ToText(written);
        EXPECT_STREQ(written.getStringAttribute("weapon_name", missing).c_str(), "gun") << ToText(written);
        EXPECT_EQ(written.hasAttribute(CString("proximity")), c.proximity) << ToText(written);
        if (c.proximity)
        {
            EXPECT_EQ(written.getFloatAttribute("proximity", 7.0f), 12.5f) << ToText(written);
        }
        if (c.timer)
        {
            EXPECT_EQ(written.getFloatAttribute("timer", 7.0f), 2.5f) << ToText(written);
        }
    }
    // Looks at the fields themselves, since writing back what was read would also succeed if the
    // values were kept somewhere the scoring does not look.
    EXPECT_TRUE(shoot.FaceTarget && shoot.StopMoving);
    EXPECT_EQ(shoot.Proximity, 12.5f);
    EXPECT_STREQ(shoot.WeaponName.c_str(), "gun");
    EXPECT_EQ(selfDestruct.Timer, 2.5f);
}

// Runs the whole path: XML to evaluator, evaluator to goal, goal to the action manager's queue.
TEST_F(CombatTest, ABrainWithShootEnemyHandsAStartFireActionToTheOwnersManager)
{
    Brain->ReadFromXML(*Parse("<Component><Goals><Goal class='CAIGoalEvaluator_ShootEnemy' proximity='12'/>"
                              "</Goals></Component>"));
    // Exactly at the proximity of 12 read from the XML. The comparison is strict, so the brain is
    // left without a goal.
    CWorldObject* enemy = Enemy(C3DVector(12, 0, 0));
    Brain->Update(0.1f);
    EXPECT_EQ(Brain->GetCurrentGoal(), nullptr);

    enemy->SetPosition(Owner->GetPosition() + C3DVector(11.9f, 0, 0));
    Brain->Update(0.1f);
    CWorldObjectAction_StartFire* fire = StartFireOf(Brain->GetCurrentGoal());
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->GetTarget(), enemy);
    // One Update is enough to choose the goal, activate it and queue its action. The queue holds
    // the very action that the goal reports, not a second one.
    ASSERT_FALSE(Manager->GetQueue().empty());
    EXPECT_EQ(Manager->GetQueue()[0].Get(), fire);
}

// With a face goal already running, a new nearest enemy reaches it through ModifyGoal; the goal is
// not replaced.
TEST_F(CombatTest, FaceEnemyRepointsItsRunningGoalAtTheNewNearestEnemyInTheSameFrame)
{
    Brain->ReadFromXML(*Parse("<Component><Goals><Goal class='CAIGoalEvaluator_FaceEnemy' stop_moving='true'/>"
                              "</Goals></Component>"));
    // Despite its name this enemy is added first, so it stands second in the list until the swap
    // below.
    CWorldObject* second = Enemy(C3DVector(0, 300, 0));
    CWorldObject* first = Enemy(C3DVector(100, 0, 0));
    Brain->Update(0.1f);
    auto* face = dynamic_cast<CAIGoal_FaceObject*>(Brain->GetCurrentGoal());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->ObjectToFace.Get(), first);
    EXPECT_TRUE(face->StopMoving);
    // The goal does not turn the owner directly. It hands the physics component a target rotation,
    // which is what can be checked after a single Update.
    ExpectNear(Forward(Physics->GetTargetRotation()), C3DVector(1, 0, 0), 1e-3f);

    // The farther enemy becomes the nearest: the same goal turns to it within the frame.
    std::swap(Perception->Enemies[0], Perception->Enemies[1]);
    Brain->Update(0.1f);
    // The same pointer as before: the goal was repointed in place, and the new target rotation
    // below was set in that same Update.
    EXPECT_EQ(Brain->GetCurrentGoal(), face);
    EXPECT_EQ(face->ObjectToFace.Get(), second);
    ExpectNear(Forward(Physics->GetTargetRotation()), C3DVector(0, 1, 0), 1e-3f);

    // Without an enemy the goal keeps its object; a goal of another kind is left alone.
    CAIGoalEvaluator_FaceEnemy evaluator(IdleGoalName("face"));
    Perception->Enemies.clear();
    evaluator.ModifyGoal(*Brain, face);
    EXPECT_EQ(face->ObjectToFace.Get(), second);
    Enemy(C3DVector(5, 0, 0));
    CAIGoal_Idle idle(false, false);
    // An enemy is present now, so ModifyGoal has something to point at, and only the kind of goal
    // can stop it. Neither this call nor the one with null has a result to compare; both simply
    // have to return.
    evaluator.ModifyGoal(*Brain, &idle);
    evaluator.ModifyGoal(*Brain, nullptr);
    const std::unique_ptr<CAIGoalBase> made(evaluator.CreateGoal(*Brain));
    ASSERT_NE(dynamic_cast<CAIGoal_FaceObject*>(made.get()), nullptr);
    // A face goal reports the class record of CAIGoal_Idle although its C++ type is
    // CAIGoal_FaceObject. GetClass therefore cannot tell the two kinds apart, while dynamic_cast
    // can.
    EXPECT_EQ(&made->GetClass(), &Class_CAIGoal_Idle);
}

// The target comes from an object reference held in a brain property. A property of the wrong
// type, a reference that leads nowhere and a group without members all count as no target.
TEST_F(CombatTest, ShootScriptedTargetFiresAtAWorldObjectOrAGroupsFirstMemberAlongTheOwnersRotation)
{
    const CIndexedString name = IdleGoalName("ScriptedMoveTarget");
    CWorldObject* plain = NewObject("plain");
    auto* empty = new CWorldObject_Group(IdleGoalName("empty"));
    TheWorld->AddObject(*empty, true);
    auto* group = new CWorldObject_Group(IdleGoalName("group"));
    TheWorld->AddObject(*group, true);
    CWorldObject* member = NewObject("member");
    // The group gets two members, so the group case can show that the first one added is chosen
    // and not the second.
    group->AddChild(*member, -1);
    group->AddChild(*plain, -1);
    CWorldObject* gone = NewObject("gone");

    const CProperty_Bool mistyped(true);
    const CProperty_ObjectReference nothing;
    const CProperty_ObjectReference toEmpty(empty);
    const CProperty_ObjectReference toGroup(group);
    const CProperty_ObjectReference toPlain(plain);
    // Refers to a live object that is a component and not a world object, so finding the object is
    // not enough; its type counts too.
    const CProperty_ObjectReference toComponent(Perception);
    const CProperty_ObjectReference toGone(gone);
    // The reference above was made while the object was alive, so this case tests a reference that
    // went stale, unlike the one that was empty from the start.
    TheWorld->RemoveObject(*gone, true, false);
    struct
    {
        const char* name;
        const CProperty* property;
        float score;
        CWorldObjectBase* target;
    } const cases[] = {
        {"no property", nullptr, 0.0f, nullptr},
        {"another kind", &mistyped, 0.0f, nullptr},
        {"empty reference", &nothing, 0.0f, nullptr},
        {"destroyed object", &toGone, 0.0f, nullptr},
        {"empty group", &toEmpty, 0.0f, nullptr},
        {"not a world object", &toComponent, 0.0f, nullptr},
        {"group", &toGroup, 1.0f, member},
        {"world object", &toPlain, 1.0f, plain},
    };
    CAIGoalEvaluator_ShootScriptedTarget evaluator(IdleGoalName("target"));
    evaluator.FaceTarget = true;
    evaluator.WeaponName = CString("rifle");
    // Turns the owner toward +y, away from the default forward axis +x, so that the facing checked
    // below can be recognised as the owner's.
    Owner->SetRotation(CQuaternion(C3DVector(0, 1, 0).ToEuler()));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Brain->SetProperty(name, c.property);
        EXPECT_EQ(evaluator.Evaluate(*Brain), c.score);
        // Only the cases with a target go on to build a goal; CreateGoal without one is checked
        // after the loop.
        if (!c.target)
            continue;
        CWorldObjectAction_StartFire* fire = StartFireOf(&Own(evaluator.CreateGoal(*Brain)));
        ASSERT_NE(fire, nullptr);
        EXPECT_EQ(fire->GetTarget(), c.target);
        // The owner's own rotation, not one toward the target.
        ExpectNear(Forward(fire->GetFacing()), C3DVector(0, 1, 0), 1e-3f);
        EXPECT_TRUE(fire->GetFollowTarget());
        EXPECT_STREQ(fire->GetWeaponName().c_str(), "rifle");
        EXPECT_FALSE(fire->GetStopMotion());
    }
    Brain->SetProperty(name, nullptr);
    EXPECT_EQ(evaluator.CreateGoal(*Brain), nullptr);
    Brain->SetProperty(name, &nothing);
    EXPECT_EQ(evaluator.CreateGoal(*Brain), nullptr);
}

// The point is given by two brain properties, a flag and a position, and both must be there with
// the right type. The flag must be a true bool property: an integer 1 does not count.
TEST_F(CombatTest, ShootScriptedTargetPosFiresAtAnyDistanceOnlyWhileItsPointIsValid)
{
    const CIndexedString valid = IdleGoalName("ScriptedTargetPosValid");
    const CIndexedString point = IdleGoalName("ScriptedTargetPos");
    const CProperty_Bool yes(true);
    const CProperty_Bool no(false);
    const CProperty_Int one(1);
    // 100000 units away, far beyond the 400 that the other evaluators start with, to show that
    // distance plays no part here.
    const CProperty_Vector far(Owner->GetPosition() + C3DVector(0, 0, -100000));
    const CProperty_Float number(3.0f);
    struct
    {
        const char* name;
        const CProperty* valid;
        const CProperty* point;
        float score;
    } const cases[] = {
        {"neither", nullptr, nullptr, 0.0f},    {"not valid", &no, &far, 0.0f},
        {"no point", &yes, nullptr, 0.0f},      {"valid as an integer", &one, &far, 0.0f},
        {"point as a float", &yes, &number, 0.0f}, {"valid, far away", &yes, &far, 1.0f},
    };
    CAIGoalEvaluator_ShootScriptedTargetPos evaluator(IdleGoalName("point"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Brain->SetProperty(valid, c.valid);
        Brain->SetProperty(point, c.point);
        EXPECT_EQ(evaluator.Evaluate(*Brain), c.score);
        // CreateGoal has to turn down the same cases that Evaluate scores with 0.
        if (c.score == 0.0f)
        {
            EXPECT_EQ(evaluator.CreateGoal(*Brain), nullptr);
        }
    }

    // Relies on the last row of the table, which leaves a true flag and the far point set on the
    // brain. A new row has to go before that one.
    evaluator.StopMoving = true;
    CWorldObjectAction_StartFire* fire = StartFireOf(&Own(evaluator.CreateGoal(*Brain)));
    ASSERT_NE(fire, nullptr);
    // There is no object to fire at, so the action carries only a facing, toward the point: (0, 0,
    // -100000) gives (0, 0, -1).
    EXPECT_EQ(fire->GetTarget(), nullptr);
    ExpectNear(Forward(fire->GetFacing()), C3DVector(0, 0, -1), 1e-3f);
    EXPECT_FALSE(fire->GetFollowTarget());
    EXPECT_TRUE(fire->GetStopMotion());
}

TEST_F(CombatTest, ShootScriptedTargetPosTurnsTheOwnerTowardAMovingPointEachFrameWhileItsGoalRuns)
{
    Brain->ReadFromXML(*Parse("<Component><Goals><Goal class='CAIGoalEvaluator_ShootScriptedTargetPos'/>"
                              "</Goals></Component>"));
    const CProperty_Bool yes(true);
    Brain->SetProperty(IdleGoalName("ScriptedTargetPosValid"), &yes);
    // Sets the point relative to where the owner is now, so the offset is also the direction
    // expected afterwards.
    const auto aimAt = [&](const C3DVector& offset) {
        const CProperty_Vector point(Owner->GetPosition() + offset);
        Brain->SetProperty(IdleGoalName("ScriptedTargetPos"), &point);
    };
    aimAt(C3DVector(0, 50, 0));
    Brain->Update(0.1f);
    CAIGoalBase* goal = Brain->GetCurrentGoal();
    ASSERT_NE(StartFireOf(goal), nullptr);
    // The loop below needs a goal that is still running; a finished one could be replaced, and its
    // pointer could not be compared.
    ASSERT_EQ(goal->GetStatus(), EAIGoalStatus::Active);

    // The lengths differ (50, 20 and 3), but only the direction matters: (-50, 0, 0) must give a
    // forward of (-1, 0, 0).
    const C3DVector offsets[] = {C3DVector(-50, 0, 0), C3DVector(0, 0, 20), C3DVector(3, 0, 0)};
    for (const C3DVector& offset : offsets)
    {
        aimAt(offset);
        Brain->Update(0.1f);
        // The goal stays the same from frame to frame, so the turning comes from modifying it and
        // not from making a new one for each point.
        EXPECT_EQ(Brain->GetCurrentGoal(), goal);
        ExpectNear(Forward(Physics->GetTargetRotation()), offset.GetUnitOrZero(), 1e-3f);
    }

    // Without physics there is nothing to turn.
    Owner->RemoveObjectComponent(*Physics, true);
    aimAt(C3DVector(0, -8, 0));
    CAIGoalEvaluator_ShootScriptedTargetPos evaluator(IdleGoalName("point"));
    // Has no result to compare: with a valid point but no physics component, the call just has to
    // return.
    evaluator.ModifyGoal(*Brain, goal);
}

TEST_F(CombatTest, SelfDestructCountsDownItsTimerAndOnceTriggeredKeepsWinningWithoutAnEnemy)
{
    Brain->ReadFromXML(*Parse("<Component><Goals><Goal class='CAIGoalEvaluator_SelfDestruct' timer='2.5' "
                              "stop_moving='true' proximity='50'/></Goals></Component>"));
    // Takes the evaluator the brain built from the XML, to watch its trigger state. A missing
    // entry or one of another type throws here and ends the test.
    auto& evaluator = dynamic_cast<CAIGoalEvaluator_SelfDestruct&>(*Brain->GetEvaluators().at(0));
    CWorldObject* enemy = Enemy(C3DVector(60, 0, 0));
    Brain->Update(0.1f);
    EXPECT_EQ(Brain->GetCurrentGoal(), nullptr);
    // At 60, outside the proximity of 50, the brain has asked the evaluator once and it must not
    // have triggered.
    EXPECT_FALSE(evaluator.IsTriggered());

    enemy->SetPosition(Owner->GetPosition() + C3DVector(40, 0, 0));
    Brain->Update(0.1f);
    auto* perform = dynamic_cast<CAIGoal_PerformAction*>(Brain->GetCurrentGoal());
    ASSERT_NE(perform, nullptr);
    auto* action = dynamic_cast<CWorldObjectAction_SelfDestruct*>(perform->GetAction());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetObject(), Owner);
    // The countdown is the evaluator's timer as read from the XML, not the default of 5.
    EXPECT_EQ(action->GetCountdown(), 2.5f);
    EXPECT_STREQ(action->GetAnimation().c_str(), "selfdestruct");
    EXPECT_EQ(action->GetBlendTime(), 0.1f);
    EXPECT_EQ(action->GetBlendOutTime(), -1.0f);
    EXPECT_FALSE(action->GetCancelWhenUnplayable());
    EXPECT_TRUE(action->IsLooping());
    EXPECT_TRUE(action->GetStopMotion());
    // Triggered by the end of the same frame that gave the brain its goal.
    EXPECT_TRUE(evaluator.IsTriggered());

    // The enemy leaves, then dies: the evaluator still wins and its goal runs on; with no enemy it makes none.
    enemy->SetPosition(Owner->GetPosition() + C3DVector(1000, 0, 0));
    // At 1000 the enemy is far outside 50, so only the trigger can account for this score; before
    // it, 60 was already too far.
    EXPECT_EQ(evaluator.Evaluate(*Brain), 1.0f);
    TheWorld->RemoveObject(*enemy, true, false);
    EXPECT_EQ(evaluator.Evaluate(*Brain), 1.0f);
    Brain->Update(0.1f);
    EXPECT_EQ(Brain->GetCurrentGoal(), perform);
    // The trigger holds the score at 1 but does not replace the enemy that CreateGoal needs, so a
    // score of 1 does not promise a goal.
    EXPECT_EQ(evaluator.CreateGoal(*Brain), nullptr);
}

TEST_F(CombatTest, SelfDestructCallsNoScriptCallbackWhereShootEnemyDoes)
{
    // Each brain on a scripted owner whose callback prints, facing one enemy in range.
    const auto run = [&](CAIGoalEvaluatorBase* evaluator) {
        CWorldObject* owner = NewObject("scripted");
        // Keeps anything printed while the script loads out of the test's output; the result comes
        // from the second capture only.
        CaptureStdoutOf([&] {
            owner->ReadFromXML(*Parse("<object class='CWorldObject'><object class='CObjectComponent_Script'>"
                                      "function Called() print('called') end</object></object>"));
        });
        Attach(*owner, new CObjectComponent_ActionManager(IdleGoalName("actions")));
        auto* perception = Attach(*owner, new CObjectComponent_Perception(IdleGoalName("perception")));
        // The enemy record is put in by hand further down, so automatic updating is switched off.
        perception->AutoUpdate = false;
        auto* brain = Attach(*owner, new CObjectComponent_AIBrain(IdleGoalName("brain")));
        brain->OnActivate();
        evaluator->Callback = "Called";
        brain->SetEvaluator(0, evaluator);
        CObjectComponent_Perception::CPerceivedObject record;
        record.Object = NewObject("enemy");
        record.Object.Get()->SetPosition(owner->GetPosition() + C3DVector(10, 0, 0));
        perception->Enemies.push_back(record);
        const std::string output = CaptureStdoutOf([&] { brain->Update(0.1f); });
        // Makes sure that a goal was taken up, so that empty output means the callback was not
        // called and not that nothing happened.
        EXPECT_NE(brain->GetCurrentGoal(), nullptr);
        return output;
    };
    EXPECT_NE(run(new CAIGoalEvaluator_ShootEnemy(IdleGoalName("shoot"))).find("called"), std::string::npos);
    EXPECT_EQ(run(new CAIGoalEvaluator_SelfDestruct(IdleGoalName("boom"))), "");
}
