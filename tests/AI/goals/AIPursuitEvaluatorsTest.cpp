// The evaluators that chase, approach or back away from what the owner perceives: each reads only the nearest record
// of its perception list, compares squared distances strictly and answers with go-to goals it can retarget.

#include "framework/AI/goals/AIGoalEvaluator_GetOutOfTheWay.h"
#include "framework/AI/goals/AIGoalEvaluator_GotoEnemyLastKnownLocation.h"
#include "framework/AI/goals/AIGoalEvaluator_GotoPlayer.h"
#include "framework/AI/goals/AIGoalEvaluator_GotoPlayerLastKnownLocation.h"
#include "framework/AI/goals/AIGoalEvaluator_KeepDistanceFromEnemy.h"

#include "TargetGoalSupport.h"
#include "components/ComponentWorldSupport.h"
#include "framework/AI/goals/AIGoal_GotoTargetObject.h"
#include "framework/AI/goals/AIGoal_Idle.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_Perception.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/Property.h"
#include "support/IndexedName.h"
#include "support/VectorNear.h"

#include <cmath>
#include <memory>
#include <string>

namespace
{
using CPerceivedList = CObjectComponent_Perception::CPerceivedList;
using CListMember = CPerceivedList CObjectComponent_Perception::*;

// A go-to goal that reports another goal's record: the retargeting check goes by record, not by C++ type.
class CDisguisedGotoGoal : public CAIGoal_GotoPosition
{
public:
    CDisguisedGotoGoal() : CAIGoal_GotoPosition(::Named("disguised"), C3DVector(1, 2, 3)) {}
    // Both overloads are needed: the compiler picks one by whether the goal is const at the call,
    // and with only one replaced the real record would still show through the other.
    const CClass& GetClass() const override { return Class_CAIGoal_Idle; }
    CClass& GetClass() override { return Class_CAIGoal_Idle; }
};

// An owner with a perception list and a brain, plus one other object that the tests file in a list
// by hand. The other object starts without physics, so tests that need a velocity attach that
// component themselves.
class PursuitTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        Owner = NewObject("pursuer");
        // Off the origin on all three axes, so an evaluator that mixed up offsets and world
        // positions would give a wrong point.
        Owner->SetPosition(C3DVector(10, 20, 30));
        Perception = Attach(*Owner, new CObjectComponent_Perception(Named("perception")));
        Brain = Attach(*Owner, new CObjectComponent_AIBrain(Named("brain")));
        Other = NewObject("other");
    }

    // Files the object as the only (so nearest) record of the list, placed at the offset from the owner.
    CObjectComponent_Perception::CPerceivedObject& Perceive(CListMember list, const C3DVector& offset,
                                                            float age = 0.0f)
    {
        // Moves the real object as well as filling the record. Evaluators differ in whether they
        // read the live object or the stored positions, and tests that need the two to differ
        // change one of them afterwards.
        Other->SetPosition(Owner->GetPosition() + offset);
        CObjectComponent_Perception::CPerceivedObject record;
        record.Object = Other;
        record.Age = age;
        record.Distance = offset.GetMagnitude();
        record.LastSeenPosition = Other->GetPosition();
        record.Position = Other->GetPosition();
        (Perception->*list).assign(1, record);
        // The reference points into the list, so it is good only until that list is next refilled
        // or cleared. Tests use it to change the age or the positions after filing.
        return (Perception->*list).front();
    }
    // Null stands for no proximity property at all, which the evaluators answer with their
    // default.
    void SetProximity(const CProperty* value) { Brain->SetProperty(Named("GotoTargetProximity"), value); }
    void SetProximity(float value)
    {
        const CProperty_Float property(value);
        SetProximity(&property);
    }
    C3DVector At(const C3DVector& offset) const { return Owner->GetPosition() + offset; }

    CWorldObject* Owner = nullptr;
    CWorldObject* Other = nullptr;
    CObjectComponent_Perception* Perception = nullptr;
    CObjectComponent_AIBrain* Brain = nullptr;
};

// Gives access to the target position while the unique_ptr keeps ownership, so the reference must
// not outlive the goal.
CAIGoal_GotoPosition& AsGoto(const std::unique_ptr<CAIGoalBase>& goal)
{
    auto* gotoGoal = dynamic_cast<CAIGoal_GotoPosition*>(goal.get());
    EXPECT_NE(gotoGoal, nullptr);
    return *gotoGoal;
}
} // namespace

// The distance is measured in space, height included, and has to be exceeded: (120, 0, 160) is
// exactly 200 long and scores 0, while 201 scores 1. A proximity property of another type than
// float is ignored, so the integer 50 leaves the limit at 200.
TEST_F(PursuitTest, GotoPlayerFiresStrictlyBeyondTheFloatProximityOrTwoHundredAndFollowsThePlayer)
{
    const CProperty_Int integer(50);
    const CProperty_Float fifty(50.0f);
    struct
    {
        const char* name;
        const CProperty* proximity;
        C3DVector offset;
        float score;
    } const cases[] = {
        {"none, at 200", nullptr, C3DVector(120, 0, 160), 0.0f},
        {"none, at 201", nullptr, C3DVector(0, 201, 0), 1.0f},
        {"integer counts as none", &integer, C3DVector(0, 0, 200), 0.0f},
        {"float, at 50", &fifty, C3DVector(0, 30, 40), 0.0f},
        {"float, beyond", &fifty, C3DVector(0, 0, -50.5f), 1.0f},
    };
    CAIGoalEvaluator_GotoPlayer evaluator(Named("chase"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetProximity(c.proximity);
        Perceive(&CObjectComponent_Perception::Players, c.offset);
        EXPECT_EQ(evaluator.Evaluate(*Brain), c.score);
    }

    // Only the players list counts.
    Perception->Enemies = Perception->Players;
    // The record was copied to the enemies first, so the zero score below comes from the list it
    // is in and not from a lack of records.
    Perception->Players.clear();
    EXPECT_EQ(evaluator.Evaluate(*Brain), 0.0f);
    EXPECT_EQ(evaluator.CreateGoal(*Brain), nullptr);

    // An age of 5 means the player is out of sight, yet the goal is still made and follows the
    // object itself rather than a remembered point.
    Perceive(&CObjectComponent_Perception::Players, C3DVector(500, 0, 0), 5.0f);
    // The caller owns what CreateGoal returns, here and in the other tests, hence the unique_ptr.
    std::unique_ptr<CAIGoalBase> goal(evaluator.CreateGoal(*Brain));
    auto* follow = dynamic_cast<CAIGoal_GotoTargetObject*>(goal.get());
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->GetTarget(), Other);
}

TEST_F(PursuitTest, EveryEvaluatorIgnoresAMissingNearestRecord)
{
    CAIGoalEvaluator_GotoPlayer gotoPlayer(Named("a"));
    CAIGoalEvaluator_GotoPlayerLastKnownLocation playerLocation(Named("b"));
    CAIGoalEvaluator_GotoEnemyLastKnownLocation enemyLocation(Named("c"));
    CAIGoalEvaluator_KeepDistanceFromEnemy keepDistance(Named("d"));
    CAIGoalEvaluator_GetOutOfTheWay outOfTheWay(Named("e"));
    // Large enough that distance cannot be what keeps these two silent. With its default,
    // GetOutOfTheWay would not react to the record placed 1 unit away below.
    keepDistance.Distance = 5000.0f;
    outOfTheWay.Distance = 5000.0f;
    CAIGoalEvaluatorBase* const all[] = {&gotoPlayer, &playerLocation, &enemyLocation, &keepDistance, &outOfTheWay};

    auto expectNothing = [&](const char* situation) {
        SCOPED_TRACE(situation);
        for (CAIGoalEvaluatorBase* evaluator : all)
        {
            SCOPED_TRACE(evaluator->GetClass().GetName().c_str());
            EXPECT_EQ(evaluator->Evaluate(*Brain), 0.0f);
            EXPECT_EQ(std::unique_ptr<CAIGoalBase>(evaluator->CreateGoal(*Brain)), nullptr);
            // A fresh goal for each evaluator with a target that no record holds, so any
            // retargeting shows as a move away from (1, 2, 3).
            std::unique_ptr<CAIGoalBase> running(new CAIGoal_GotoPosition(Named("running"), C3DVector(1, 2, 3)));
            evaluator->ModifyGoal(*Brain, running.get());
            ExpectNear(static_cast<CAIGoal_GotoPosition&>(*running).GetTargetPosition(), C3DVector(1, 2, 3), 1e-3f);
        }
    };
    expectNothing("empty lists");

    // A live farther record does not stand in for a nearest one whose object is gone.
    CWorldObject* farther = NewObject("farther");
    Other->AddObjectComponent(*new CObjectComponent_Physics(Named("physics")), true);
    // The object is placed at +X of the owner below, so this velocity heads straight at the owner,
    // as GetOutOfTheWay requires.
    Other->GetPhysicsComponent()->SetCurrentVelocity(C3DVector(-1000, 0, 0));
    for (CListMember list : {&CObjectComponent_Perception::Players, &CObjectComponent_Perception::Enemies})
    {
        Perceive(list, C3DVector(1, 0, 0));
        // A copy with only the object exchanged, distance included. It is the farther record by
        // its place behind the front one, which is the only one the evaluators read.
        CObjectComponent_Perception::CPerceivedObject second = (Perception->*list).front();
        second.Object = farther;
        (Perception->*list).push_back(second);
    }
    ASSERT_EQ(gotoPlayer.Evaluate(*Brain), 0.0f); // within 200: the records are in place
    // Proves that the setup makes this evaluator fire, so its zero after the removal is due to the
    // missing object.
    ASSERT_EQ(outOfTheWay.Evaluate(*Brain), 1.0f);
    // The records stay in both lists, but their object is gone. Other must not be used after this
    // line.
    TheWorld->RemoveObject(*Other, true, false);
    expectNothing("nearest object gone");

    // This owner has a brain but no perception component, so there is no list to read; the
    // evaluators have to answer as they do for an empty one.
    CWorldObject* blind = NewObject("blind");
    auto* brain = Attach(*blind, new CObjectComponent_AIBrain(Named("brain")));
    for (CAIGoalEvaluatorBase* evaluator : all)
    {
        EXPECT_EQ(evaluator->Evaluate(*brain), 0.0f);
        EXPECT_EQ(std::unique_ptr<CAIGoalBase>(evaluator->CreateGoal(*brain)), nullptr);
    }
}

// An age below 0.1 counts as seen. At 0.099 the last seen position must be more than 200 away, but
// at 0.1 the limit drops to zero: one unit off already scores 1, and only standing on the very
// spot scores 0.
TEST_F(PursuitTest, PlayerLastKnownLocationUsesTheProximityOnlyWhileThePlayerIsSeen)
{
    SetProximity(nullptr);
    struct
    {
        const char* name;
        float age;
        C3DVector lastSeen;
        float score;
    } const cases[] = {
        {"seen, at 200", 0.0f, C3DVector(200, 0, 0), 0.0f},
        {"seen, at 201", 0.099f, C3DVector(0, -201, 0), 1.0f},
        {"unseen, one unit off", 0.1f, C3DVector(0, 0, 1), 1.0f},
        {"unseen, on the spot", 3.0f, C3DVector(0, 0, 0), 0.0f},
    };
    CAIGoalEvaluator_GotoPlayerLastKnownLocation evaluator(Named("search"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The object itself stands far off: only the last seen position counts.
        Perceive(&CObjectComponent_Perception::Players, C3DVector(900, 900, 0), c.age).LastSeenPosition =
            At(c.lastSeen);
        EXPECT_EQ(evaluator.Evaluate(*Brain), c.score);
    }
}

TEST_F(PursuitTest, LastKnownLocationEvaluatorsCreateAtOnePointAndRetargetRunningGotoGoalsOnly)
{
    struct
    {
        const char* name;
        CListMember list;
        // Plain pointers to evaluators made in the table; each pass of the loop takes its own into
        // a unique_ptr, which deletes it at the end of that pass.
        CAIGoalEvaluatorBase* evaluator;
        // Where the goal starts: the last seen position for players, the recorded position for enemies.
        bool startsAtLastSeen;
    } const cases[] = {
        {"player", &CObjectComponent_Perception::Players,
         new CAIGoalEvaluator_GotoPlayerLastKnownLocation(Named("player")), true},
        {"enemy", &CObjectComponent_Perception::Enemies,
         new CAIGoalEvaluator_GotoEnemyLastKnownLocation(Named("enemy")), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CAIGoalEvaluatorBase> evaluator(c.evaluator);
        // Both lists are emptied so that the enemy evaluator cannot be answered by the player
        // record left from the first pass.
        Perception->Players.clear();
        Perception->Enemies.clear();
        auto& record = Perceive(c.list, C3DVector(900, 0, 0), 2.0f);
        // The object stands at 900, was last seen at 400 and is recorded at 300, so the goal's
        // target tells which of the three was used.
        record.LastSeenPosition = At(C3DVector(400, 0, 0));
        record.Position = At(C3DVector(300, 0, 0));

        std::unique_ptr<CAIGoalBase> goal(evaluator->CreateGoal(*Brain));
        ExpectNear(AsGoto(goal).GetTargetPosition(), At(c.startsAtLastSeen ? C3DVector(400, 0, 0)
                                                                           : C3DVector(300, 0, 0)), 1e-3f);
        // Both retarget to the last seen position, a go-to-object goal included.
        record.LastSeenPosition = At(C3DVector(0, 350, 0));
        evaluator->ModifyGoal(*Brain, goal.get());
        ExpectNear(AsGoto(goal).GetTargetPosition(), At(C3DVector(0, 350, 0)), 1e-3f);
        CAIGoal_GotoTargetObject follow(*Other);
        evaluator->ModifyGoal(*Brain, &follow);
        ExpectNear(follow.GetTargetPosition(), At(C3DVector(0, 350, 0)), 1e-3f);

        // By C++ type this is a go-to goal, but it reports the idle record. Its target has to
        // stay, which shows that the evaluator asks the record before it casts.
        CDisguisedGotoGoal disguised;
        evaluator->ModifyGoal(*Brain, &disguised);
        ExpectNear(disguised.GetTargetPosition(), C3DVector(1, 2, 3), 1e-3f);
        CAIGoal_Idle idle(false, true);
        // An idle goal has no target to check; the call only has to leave it alone and return.
        evaluator->ModifyGoal(*Brain, &idle);
    }
}

// The score uses Position alone: LastSeenPosition lies 500 away and still gives 0 while Position
// is exactly 100 off. Unlike for the player, the proximity applies although the record's age of 4
// means out of sight.
TEST_F(PursuitTest, EnemyLastKnownLocationFiresOnTheRecordedPositionBeyondTheProximity)
{
    SetProximity(100.0f);
    CAIGoalEvaluator_GotoEnemyLastKnownLocation evaluator(Named("hunt"));
    auto& record = Perceive(&CObjectComponent_Perception::Enemies, C3DVector(0, 0, 0), 4.0f);
    record.LastSeenPosition = At(C3DVector(500, 0, 0));
    record.Position = At(C3DVector(0, 100, 0));
    EXPECT_EQ(evaluator.Evaluate(*Brain), 0.0f);
    record.Position = At(C3DVector(0, 100.5f, 0));
    EXPECT_EQ(evaluator.Evaluate(*Brain), 1.0f);
}

// A distance of -1 means the proximity less 100, so 300 gives 200; without a float property the
// result is 200 as well. A distance set on the evaluator, such as 150, is used as it is and the
// property is not considered.
TEST_F(PursuitTest, KeepDistanceKeepsItsDistanceOrTheProximityLessAHundredFromAnEnemyInSight)
{
    const CProperty_Int integer(300);
    const CProperty_Float threeHundred(300.0f);
    struct
    {
        const char* name;
        float distance;
        const CProperty* proximity;
        float kept;
    } const cases[] = {
        {"default with 300", -1.0f, &threeHundred, 200.0f},
        {"default without a property", -1.0f, nullptr, 200.0f},
        {"default with an integer", -1.0f, &integer, 200.0f},
        {"150 whatever the property", 150.0f, &threeHundred, 150.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CAIGoalEvaluator_KeepDistanceFromEnemy evaluator(Named("back off"));
        evaluator.Distance = c.distance;
        SetProximity(c.proximity);
        Perceive(&CObjectComponent_Perception::Enemies, C3DVector(0, c.kept, 0));
        EXPECT_EQ(evaluator.Evaluate(*Brain), 0.0f);

        // Half a unit inside the kept distance. For 200 the enemy is 199.5 below the owner, so the
        // point 200 above the enemy lies 0.5 above the owner.
        Perceive(&CObjectComponent_Perception::Enemies, C3DVector(0, 0, -(c.kept - 0.5f)));
        EXPECT_EQ(evaluator.Evaluate(*Brain), 1.0f);
        std::unique_ptr<CAIGoalBase> goal(evaluator.CreateGoal(*Brain));
        // The point lies the kept distance from the enemy, on the owner's side.
        ExpectNear(AsGoto(goal).GetTargetPosition(), At(C3DVector(0, 0, 0.5f)), 1e-3f);

        // Only the object moves and the record keeps its old positions, so the new target shows
        // that the live position is read. With 200 kept and the enemy at -10, the point is at 190.
        Other->SetPosition(At(C3DVector(-10, 0, 0)));
        evaluator.ModifyGoal(*Brain, goal.get());
        ExpectNear(AsGoto(goal).GetTargetPosition(), At(C3DVector(c.kept - 10.0f, 0, 0)), 1e-3f);
    }
}

TEST_F(PursuitTest, KeepDistanceIgnoresAnEnemyOutOfSightAndStaysOnACoincidingEnemy)
{
    CAIGoalEvaluator_KeepDistanceFromEnemy evaluator(Named("back off"));
    // An age of 0.1 is already out of sight. The enemy is close enough to fire, so the age alone
    // silences the evaluator here, and the running goal keeps its target.
    auto& record = Perceive(&CObjectComponent_Perception::Enemies, C3DVector(10, 0, 0), 0.1f);
    EXPECT_EQ(evaluator.Evaluate(*Brain), 0.0f);
    EXPECT_EQ(evaluator.CreateGoal(*Brain), nullptr);
    CAIGoal_GotoPosition running(Named("running"), C3DVector(1, 2, 3));
    evaluator.ModifyGoal(*Brain, &running);
    ExpectNear(running.GetTargetPosition(), C3DVector(1, 2, 3), 1e-3f);

    record.Age = 0.0f;
    // With both on one spot there is no direction to back off in. The evaluator still fires, as 0
    // is below the kept distance, and the goal's target is the owner's own position.
    Other->SetPosition(Owner->GetPosition());
    EXPECT_EQ(evaluator.Evaluate(*Brain), 1.0f);
    std::unique_ptr<CAIGoalBase> goal(evaluator.CreateGoal(*Brain));
    ExpectNear(AsGoto(goal).GetTargetPosition(), Owner->GetPosition(), 1e-3f);
}

// Three strict conditions must hold together: closer than the distance, faster than 50, and a
// cosine above 0.2 between the velocity and the direction to the owner. The default distance of -1
// acts like 1 because squares are compared: 0.5 gives 0.25 < 1 and fires, while 1 gives 1 < 1 and
// does not.
TEST_F(PursuitTest, GetOutOfTheWayReactsOnlyToAFastPlayerHeadingAtTheOwnerWithinItsDistance)
{
    auto* physics = Attach(*Other, new CObjectComponent_Physics(Named("physics")));
    // The player stands on the owner's -X side, so +X heads at the owner.
    const float sideways = std::sqrt(60.0f * 60.0f - 12.0f * 12.0f);
    struct
    {
        const char* name;
        float distance;
        float offset;
        C3DVector velocity;
        float score;
    } const cases[] = {
        {"fast, straight at", 100.0f, 99.5f, C3DVector(60, 0, 0), 1.0f},
        {"exactly 50 u/s", 100.0f, 50.0f, C3DVector(50, 0, 0), 0.0f},
        {"just over 50 u/s", 100.0f, 50.0f, C3DVector(50.01f, 0, 0), 1.0f},
        {"cosine 0.2", 100.0f, 50.0f, C3DVector(12, sideways, 0), 0.0f},
        {"cosine 0.21", 100.0f, 50.0f, C3DVector(12.6f, 0, std::sqrt(3600.0f - 12.6f * 12.6f)), 1.0f},
        {"moving away", 100.0f, 50.0f, C3DVector(-60, 0, 0), 0.0f},
        {"at the distance", 100.0f, 100.0f, C3DVector(60, 0, 0), 0.0f},
        {"default, within 1", -1.0f, 0.5f, C3DVector(60, 0, 0), 1.0f},
        {"default, at 1", -1.0f, 1.0f, C3DVector(60, 0, 0), 0.0f},
        {"default, at 2", -1.0f, 2.0f, C3DVector(60, 0, 0), 0.0f},
    };
    CAIGoalEvaluator_GetOutOfTheWay evaluator(Named("dodge"));
    EXPECT_EQ(evaluator.Distance, -1.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        evaluator.Distance = c.distance;
        physics->SetCurrentVelocity(c.velocity);
        Perceive(&CObjectComponent_Perception::Players, C3DVector(-c.offset, 0, 0));
        EXPECT_EQ(evaluator.Evaluate(*Brain), c.score);
    }
}

TEST_F(PursuitTest, GetOutOfTheWayStepsBeyondAPlayerInSightAndWinsWithoutAGoalForOneOutOfSight)
{
    auto* physics = Attach(*Other, new CObjectComponent_Physics(Named("physics")));
    physics->SetCurrentVelocity(C3DVector(60, 0, 0));
    CAIGoalEvaluator_GetOutOfTheWay evaluator(Named("dodge"));
    auto& record = Perceive(&CObjectComponent_Perception::Players, C3DVector(-0.5f, 0, 0));
    EXPECT_EQ(evaluator.Evaluate(*Brain), 1.0f);
    std::unique_ptr<CAIGoalBase> goal(evaluator.CreateGoal(*Brain));
    // The default distance of -1 puts the point 1 unit past the player, away from the owner.
    ExpectNear(AsGoto(goal).GetTargetPosition(), At(C3DVector(-1.5f, 0, 0)), 1e-3f);
    // The record is left as it was, so the target can only follow from the object's live position:
    // 0.5 to the player and 1 more in the same direction give -1.5 along Y.
    Other->SetPosition(At(C3DVector(0, -0.5f, 0)));
    evaluator.ModifyGoal(*Brain, goal.get());
    ExpectNear(AsGoto(goal).GetTargetPosition(), At(C3DVector(0, -1.5f, 0)), 1e-3f);

    record.Age = 0.1f;
    // Back on the X axis, where the velocity heads at the owner again; from the Y axis the cosine
    // would be 0 and the score too. Evaluate ignores the age, whereas CreateGoal and ModifyGoal
    // need the player in sight, so the evaluator wins but makes no goal and the old target stays.
    Other->SetPosition(At(C3DVector(-0.5f, 0, 0)));
    EXPECT_EQ(evaluator.Evaluate(*Brain), 1.0f);
    EXPECT_EQ(evaluator.CreateGoal(*Brain), nullptr);
    evaluator.ModifyGoal(*Brain, goal.get());
    ExpectNear(AsGoto(goal).GetTargetPosition(), At(C3DVector(0, -1.5f, 0)), 1e-3f);

    // A player object without physics is never dodged.
    CWorldObject* bare = NewObject("bare");
    bare->SetPosition(At(C3DVector(-0.5f, 0, 0)));
    // Only the object is exchanged and the age is set back to in sight. The new one stands where
    // the dodged player stood, so the missing physics component is what gives the zero.
    record.Object = bare;
    record.Age = 0.0f;
    EXPECT_EQ(evaluator.Evaluate(*Brain), 0.0f);
}

TEST_F(PursuitTest, DistanceEvaluatorsReadAndAlwaysWriteTheirDistance)
{
    CAIGoalEvaluator_KeepDistanceFromEnemy keepDistance(Named("keep"));
    CAIGoalEvaluator_GetOutOfTheWay outOfTheWay(Named("dodge"));
    struct
    {
        CAIGoalEvaluatorBase* evaluator;
        // Points at the evaluator's own Distance, so one loop can check both classes through the
        // base pointer.
        float* distance;
    } const cases[] = {{&keepDistance, &keepDistance.Distance}, {&outOfTheWay, &outOfTheWay.Distance}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.evaluator->GetClass().GetName().c_str());
        CXmlElement defaults(CString("Goal"));
        c.evaluator->WriteToXML(defaults, false);
        // The fallback of 7 differs from the default, so this passes only if -1 was really written
        // and not left out as a default.
        EXPECT_EQ(defaults.getFloatAttribute("distance", 7.0f), -1.0f) << ToText(defaults);

        c.evaluator->ReadFromXML(*Parse("<Goal distance='150.5'><Scripting condition='Near'/></Goal>"));
        EXPECT_EQ(*c.distance, 150.5f);
        EXPECT_EQ(std::string(c.evaluator->Condition.c_str()), "Near");
        // An element without the attribute keeps the distance read before; it does not go back to
        // -1.
        c.evaluator->ReadFromXML(*Parse("<Goal/>"));
        EXPECT_EQ(*c.distance, 150.5f);

        CXmlElement written(CString("Goal"));
        c.evaluator->WriteToXML(written, false);
        EXPECT_EQ(written.getFloatAttribute("distance", 7.0f), 150.5f) << ToText(written);
    }
}

namespace
{
// Adds nothing to its base. It gives the brain test a suite of its own, with the owner and brain
// that TargetGoalTest sets up.
class PursuitBrainTest : public TargetGoalTest
{
};
} // namespace

TEST_F(PursuitBrainTest, ABrainRetargetsItsRunningGoalToWhereTheEnemyWasLastSeen)
{
    auto* perception = Attach(*Owner, new CObjectComponent_Perception(TargetGoalName("perception")));
    // The enemies list is filled by hand below, and the test relies on it staying as written
    // through both brain updates.
    perception->AutoUpdate = false;
    Brain->ReadFromXML(*Parse("<Component><Goals><Goal class='CAIGoalEvaluator_GotoEnemyLastKnownLocation'/>"
                              "</Goals></Component>"));
    CWorldObject* enemy = Spot("enemy", C3DVector(900, 0, 0));
    CObjectComponent_Perception::CPerceivedObject record;
    record.Object = enemy;
    record.Age = 3.0f;
    record.Position = C3DVector(600, 0, 0);
    record.LastSeenPosition = C3DVector(500, 0, 0);
    perception->Enemies.assign(1, record);

    // Creates and activates the goal in one update. Its target is the recorded position at 600 and
    // not the last seen one at 500, so the new goal has not been retargeted yet.
    Brain->Update(0.1f);
    auto* running = dynamic_cast<CAIGoal_GotoPosition*>(Brain->GetCurrentGoal());
    ASSERT_NE(running, nullptr);
    ASSERT_EQ(running->GetStatus(), EAIGoalStatus::Active);
    ExpectNear(running->GetTargetPosition(), C3DVector(600, 0, 0), 1e-3f);

    perception->Enemies.front().LastSeenPosition = C3DVector(0, 450, 0);
    // The same evaluator wins again, so the brain keeps the goal object and only moves its target,
    // now to the last seen position. The pointer comparison below rules out a newly made goal.
    Brain->Update(0.1f);
    EXPECT_EQ(Brain->GetCurrentGoal(), running);
    ExpectNear(running->GetTargetPosition(), C3DVector(0, 450, 0), 1e-3f);
}
