// The evaluators that steer by the brain's scripted move target: a path object gives a looping route over its nodes,
// a group object a wander over its members, any other object or a valid point a go-to goal while it lies beyond the
// proximity. Each call reads the properties afresh.

#include "framework/AI/goals/AIGoalEvaluator_ChooseWaypoint.h"
#include "framework/AI/goals/AIGoalEvaluator_FollowScriptedPath.h"
#include "framework/AI/goals/AIGoalEvaluator_GotoScriptedTarget.h"

#include "TargetGoalSupport.h"
#include "framework/AI/goals/AIGoal_FollowRoute.h"
#include "framework/AI/goals/AIGoal_GotoTargetObject.h"
#include "framework/core/Property.h"
#include "framework/worldobjects/WorldObject_Group.h"
#include "framework/worldobjects/WorldObject_Path.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// Fixture for the tests of the three evaluators. Its helpers write the scripted target properties
// and build the spots, paths and groups they refer to, so a test sets up a situation, calls
// Evaluate or CreateGoal on the brain, and can then run the resulting goal by hand.
class ScriptedMovementTest : public TargetGoalTest
{
protected:
    void SetUp() override
    {
        TargetGoalTest::SetUp();
        // The owner stands away from the origin so that mixing up an offset and a world position
        // changes the result: At(C3DVector(10, 0, 0)) is (20, 20, 30) here.
        Owner->SetPosition(C3DVector(10, 20, 30));
    }
    // Points "ScriptedMoveTarget" at the object (null clears it).
    void Aim(CObjectBase* object) { Set("ScriptedMoveTarget", CProperty_ObjectReference(object)); }
    // The position and its valid flag are two separate properties, so a test can leave a far point
    // in place and switch it off with the flag alone.
    void SetPoint(const C3DVector& point, bool valid)
    {
        Set("ScriptedMoveTargetPos", CProperty_Vector(point));
        Set("ScriptedMoveTargetPosValid", CProperty_Bool(valid));
    }
    // Reads the owner's position at the time of the call; spots already placed stay where they are
    // when the owner moves later.
    C3DVector At(const C3DVector& offset) const { return Owner->GetPosition() + offset; }

    // Nodes are added in the order of the vector, which is the order the looping test expects the
    // legs to follow.
    CWorldObject_Path* NewPath(const std::vector<CWorldObjectBase*>& nodes)
    {
        auto* path = new CWorldObject_Path(TargetGoalName("route"));
        TheWorld->AddObject(*path, true);
        for (CWorldObjectBase* node : nodes)
            path->AddPathNode(*node);
        return path;
    }
    // The group's own position is independent of its members and defaults to the origin. It
    // matters where the group itself is the go-to target, since the distance is then taken to the
    // group and not to a member.
    CWorldObject_Group* NewGroup(const std::vector<CWorldObjectBase*>& members, const C3DVector& position = C3DVector())
    {
        auto* group = new CWorldObject_Group(TargetGoalName("room"));
        group->SetPosition(position);
        TheWorld->AddObject(*group, true);
        for (CWorldObjectBase* member : members)
            group->AddChild(*member, -1);
        return group;
    }
    // Three spots within the default proximity of the owner, so every leg ends on its first update.
    std::vector<CWorldObjectBase*> NearSpots()
    {
        return {Spot("a", At(C3DVector(10, 0, 0))), Spot("b", At(C3DVector(0, 10, 0))),
                Spot("c", At(C3DVector(-10, 0, 0)))};
    }
    // The objects the first legs of a waypoint goal head for (a leg takes two frames here), fewer when it ends or a
    // leg heads for the same object as the one before.
    static std::vector<CWorldObjectBase*> LegTargets(CAIGoal_ChooseWaypoint& goal, size_t legs)
    {
        std::vector<CWorldObjectBase*> targets;
        goal.OnActivate();
        // The frame limit keeps a goal that stops changing targets from hanging the test. At two
        // frames a leg, five legs need about ten of the fifteen frames allowed.
        for (size_t frame = 0; frame < 3 * legs && targets.size() < legs; ++frame)
        {
            // OnActivate has already started the first leg, so frame 0 only checks the status;
            // updating there could finish that leg before its target is recorded.
            if (goal.GetStatus() != EAIGoalStatus::Active || (frame > 0 && goal.Update(0.1f) != EAIGoalStatus::Active))
                break;
            auto* leg = goal.GetSubGoals().empty()
                            ? nullptr
                            : dynamic_cast<CAIGoal_GotoTargetObject*>(goal.GetSubGoals()[0]);
            CWorldObjectBase* target = leg ? leg->GetTarget() : nullptr;
            // A leg is seen in more than one frame, so a target is recorded only when it differs
            // from the last one. Two legs in a row to the same object therefore count once.
            if (target && (targets.empty() || targets.back() != target))
                targets.push_back(target);
        }
        return targets;
    }
};
} // namespace

TEST_F(ScriptedMovementTest, FollowScriptedPathFiresOnlyForAPathObject)
{
    CWorldObjectBase* plain = Spot("plain", At(C3DVector(500, 0, 0)));
    CWorldObject_Path* path = NewPath(NearSpots());
    // The group holds the plain object, so its zero score comes from its kind and not from being
    // empty.
    CWorldObject_Group* group = NewGroup({plain});
    CAIGoalEvaluator_FollowScriptedPath evaluator(TargetGoalName("patrol"));

    EXPECT_EQ(evaluator.Evaluate(*Brain), 0.0f) << "the brain's default: a null reference";
    struct
    {
        const char* name;
        CObjectBase* target;
        float score;
    } const cases[] = {
        {"path", path, 1.0f},
        {"plain object", plain, 0.0f},
        {"group", group, 0.0f},
        {"no object", nullptr, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Aim(c.target);
        EXPECT_EQ(evaluator.Evaluate(*Brain), c.score);
        std::unique_ptr<CAIGoalBase> goal(evaluator.CreateGoal(*Brain));
        // Scoring and creating must agree on the kind of target: a goal comes back exactly in the
        // case that scored 1.
        EXPECT_EQ(goal != nullptr, c.score == 1.0f);
    }

    // A property of another kind under the name counts as no target.
    Set("ScriptedMoveTarget", CProperty_Int(1));
    EXPECT_EQ(evaluator.Evaluate(*Brain), 0.0f);
    EXPECT_EQ(evaluator.CreateGoal(*Brain), nullptr);
}

TEST_F(ScriptedMovementTest, FollowScriptedPathLoopsOverThePathsLiveNodesInPathOrder)
{
    std::vector<CWorldObjectBase*> nodes = NearSpots();
    CWorldObjectBase* gone = Spot("gone", At(C3DVector(0, -10, 0)));
    // The order becomes a, gone, b, c, with the removed node in the middle, so both the skipping
    // and the order of the remaining nodes are tested.
    nodes.insert(nodes.begin() + 1, gone);
    Aim(NewPath(nodes));
    TheWorld->RemoveObject(*gone, true, false);

    CAIGoalEvaluator_FollowScriptedPath evaluator(TargetGoalName("patrol"));
    auto* route = dynamic_cast<CAIGoal_FollowRoute*>(evaluator.CreateGoal(*Brain));
    ASSERT_NE(route, nullptr);
    Own(route);
    EXPECT_TRUE(route->Loop);
    // The removed node is left out: kept, its leg would end the route there every time round.
    EXPECT_EQ(route->GetWaypointCount(), 3u);
    // Indices 0, 2 and 3 are the live nodes a, b and c. Five legs, a b c a b, go past the end of
    // the list and so show the wrap back to the first node.
    const std::vector<CWorldObjectBase*> expected{nodes[0], nodes[2], nodes[3], nodes[0], nodes[2]};
    EXPECT_EQ(LegTargets(*route, expected.size()), expected);
}

// The score depends only on the kind of target, not on its members, so an evaluator can score 1
// and still return no goal. Callers of CreateGoal have to accept null even after a positive score.
TEST_F(ScriptedMovementTest, NoGoalForAPathOrGroupWithoutLiveMembers)
{
    CAIGoalEvaluator_FollowScriptedPath path(TargetGoalName("patrol"));
    CAIGoalEvaluator_ChooseWaypoint wander(TargetGoalName("wander"));
    // One spot serves as the only member of both the path and the group, so a single removal
    // leaves both without a live member.
    CWorldObjectBase* gone = Spot("gone", At(C3DVector(0, -10, 0)));
    CWorldObject_Path* emptyPath = NewPath({});
    CWorldObject_Path* deadPath = NewPath({gone});
    CWorldObject_Group* emptyGroup = NewGroup({});
    CWorldObject_Group* deadGroup = NewGroup({gone});
    TheWorld->RemoveObject(*gone, true, false);

    for (CObjectBase* target : {static_cast<CObjectBase*>(emptyPath), static_cast<CObjectBase*>(deadPath)})
    {
        Aim(target);
        EXPECT_EQ(path.Evaluate(*Brain), 1.0f);
        EXPECT_EQ(path.CreateGoal(*Brain), nullptr);
    }
    for (CObjectBase* target : {static_cast<CObjectBase*>(emptyGroup), static_cast<CObjectBase*>(deadGroup)})
    {
        Aim(target);
        EXPECT_EQ(wander.Evaluate(*Brain), 1.0f);
        EXPECT_EQ(wander.CreateGoal(*Brain), nullptr);
    }
}

TEST_F(ScriptedMovementTest, ChooseWaypointWandersOverAGroupsLiveMembersOnly)
{
    std::vector<CWorldObjectBase*> members = NearSpots();
    CWorldObjectBase* gone = Spot("gone", At(C3DVector(0, -10, 0)));
    CWorldObject_Group* group = NewGroup({members[0], gone, members[1], members[2]});
    TheWorld->RemoveObject(*gone, true, false);
    CAIGoalEvaluator_ChooseWaypoint evaluator(TargetGoalName("wander"));

    // The casts give the list one element type; a path pointer and a plain object pointer would
    // not deduce to a common one.
    for (CObjectBase* other : {static_cast<CObjectBase*>(NewPath(NearSpots())),
                               static_cast<CObjectBase*>(Spot("plain", C3DVector()))})
    {
        Aim(other);
        EXPECT_EQ(evaluator.Evaluate(*Brain), 0.0f);
        EXPECT_EQ(evaluator.CreateGoal(*Brain), nullptr);
    }

    Aim(group);
    EXPECT_EQ(evaluator.Evaluate(*Brain), 1.0f);
    CAIGoalBase* made = evaluator.CreateGoal(*Brain);
    ASSERT_NE(made, nullptr);
    auto& goal = Own(dynamic_cast<CAIGoal_ChooseWaypoint*>(made));
    // The exact class is compared because a route can be passed as a CAIGoal_ChooseWaypoint too,
    // as LegTargets does, so the cast above would accept either.
    EXPECT_EQ(&made->GetClass(), &Class_CAIGoal_ChooseWaypoint) << "a wander, not a route";
    EXPECT_EQ(goal.GetWaypointCount(), 3u);
    // Random picks may repeat a member, so fewer changes of target than legs can show.
    const std::vector<CWorldObjectBase*> legs = LegTargets(goal, 6);
    // With random picks neither the order nor the number of recorded targets is fixed, so the test
    // asks only for at least one, and that each is a live member. The removed spot is not in the
    // members list and would fail the search.
    EXPECT_FALSE(legs.empty());
    for (CWorldObjectBase* target : legs)
        EXPECT_NE(std::find(members.begin(), members.end(), target), members.end());
}

TEST_F(ScriptedMovementTest, GotoScriptedTargetScoresAnObjectThenAValidPointStrictlyBeyondTheProximity)
{
    // The offset (0, 120, 160) has a length of exactly 200, the limit that applies when no
    // proximity is set, and must score 0 because the comparison is strict. The next spot, at
    // 200.5, is just past it.
    CWorldObjectBase* near = Spot("near", At(C3DVector(0, 120, 160)));
    CWorldObjectBase* far = Spot("far", At(C3DVector(0, 0, 200.5f)));
    CWorldObject_Path* farPath = NewPath({Spot("node", At(C3DVector(900, 0, 0)))});
    // The path object is itself moved 900 away, so its zero score can only come from its kind and
    // not from its distance.
    farPath->SetPosition(At(C3DVector(900, 0, 0)));
    // The group stands 300 away while its only member is at 200: a score of 1 shows that the
    // group's own position is measured.
    CWorldObject_Group* farGroup = NewGroup({near}, At(C3DVector(-300, 0, 0)));
    // The cases keep pointers to these two properties, so both must outlive the loop. With the
    // object at 200, a float 50 gives 1; the integer 50 is ignored, the limit stays 200 and the
    // score is 0.
    const CProperty_Float fifty(50.0f);
    const CProperty_Int integer(50);
    struct
    {
        const char* name;
        CObjectBase* target;
        C3DVector point;
        bool valid;
        const CProperty* proximity;
        float score;
    } const cases[] = {
        {"nothing", nullptr, C3DVector(), false, nullptr, 0.0f},
        {"object at 200", near, C3DVector(), false, nullptr, 0.0f},
        {"object at 200.5", far, C3DVector(), false, nullptr, 1.0f},
        {"point at 200", nullptr, C3DVector(200, 0, 0), true, nullptr, 0.0f},
        {"point at 200.5", nullptr, C3DVector(0, -200.5f, 0), true, nullptr, 1.0f},
        {"point beyond but not valid", nullptr, C3DVector(900, 0, 0), false, nullptr, 0.0f},
        {"object near, point beyond", near, C3DVector(900, 0, 0), true, nullptr, 1.0f},
        {"integer proximity counts as none", near, C3DVector(), false, &integer, 0.0f},
        {"float proximity", near, C3DVector(), false, &fifty, 1.0f},
        {"float proximity, point at 50", nullptr, C3DVector(0, 30, 40), true, &fifty, 0.0f},
        {"path object passed over", farPath, C3DVector(), false, nullptr, 0.0f},
        {"path object, point beyond", farPath, C3DVector(900, 0, 0), true, nullptr, 1.0f},
        {"group counts as plain", farGroup, C3DVector(), false, nullptr, 1.0f},
    };
    CAIGoalEvaluator_GotoScriptedTarget evaluator(TargetGoalName("go"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Aim(c.target);
        SetPoint(At(c.point), c.valid);
        // Written in every round, with null where the case has no proximity, so a value from an
        // earlier case does not carry over.
        Brain->SetProperty(TargetGoalName("GotoTargetProximity"), c.proximity);
        EXPECT_EQ(evaluator.Evaluate(*Brain), c.score);
    }
}

// Creating a goal checks neither distance nor kind: the near object is only 10 away and the path
// object is one that Evaluate passes over, yet both get a goal.
TEST_F(ScriptedMovementTest, GotoScriptedTargetCreatesForAnyObjectFirstThenForTheValidPoint)
{
    CWorldObjectBase* near = Spot("near", At(C3DVector(0, 10, 0)));
    CWorldObjectBase* other = Spot("other", At(C3DVector(0, 900, 0)));
    CWorldObject_Path* path = NewPath({other});
    CAIGoalEvaluator_GotoScriptedTarget evaluator(TargetGoalName("go"));
    // Set to true so that the false expected on the object goals shows the flag is not handed on
    // to them; only the point goal further down receives it.
    evaluator.CancelTargetOnArrival = true;
    // The point stays valid during the object rounds, so getting an object goal proves that the
    // object takes precedence.
    SetPoint(At(C3DVector(900, 0, 0)), true);

    // Object targets come first without a kind test, and the goal follows the property, not the object.
    for (CObjectBase* target : {static_cast<CObjectBase*>(near), static_cast<CObjectBase*>(path)})
    {
        Aim(target);
        auto* follow = dynamic_cast<CAIGoal_GotoTargetObject*>(evaluator.CreateGoal(*Brain));
        ASSERT_NE(follow, nullptr);
        Own(follow);
        EXPECT_TRUE(follow->FollowsProperty());
        EXPECT_FALSE(follow->CancelTargetOnArrival);
    }
    Aim(near);
    auto& follow = Own(dynamic_cast<CAIGoal_GotoTargetObject*>(evaluator.CreateGoal(*Brain)));
    follow.OnActivate();
    EXPECT_EQ(follow.GetTarget(), near);
    // Changing the property under a running goal must redirect it on the next update, without a
    // new goal being created.
    Aim(other);
    follow.Update(0.1f);
    EXPECT_EQ(follow.GetTarget(), other);

    Aim(nullptr);
    for (const bool cancel : {false, true})
    {
        evaluator.CancelTargetOnArrival = cancel;
        CAIGoalBase* made = evaluator.CreateGoal(*Brain);
        ASSERT_NE(made, nullptr);
        Own(made);
        EXPECT_EQ(&made->GetClass(), &Class_CAIGoal_GotoPosition);
        auto* point = dynamic_cast<CAIGoal_GotoPosition*>(made);
        EXPECT_EQ(point->GetTargetPosition(), At(C3DVector(900, 0, 0)));
        EXPECT_EQ(point->CancelTargetOnArrival, cancel);
    }

    SetPoint(At(C3DVector(900, 0, 0)), false);
    EXPECT_EQ(evaluator.CreateGoal(*Brain), nullptr);
    // Now the flag is gone and the position holds an integer instead of a vector; this must give
    // no goal, just like a flag that is false.
    Brain->SetProperty(TargetGoalName("ScriptedMoveTargetPosValid"), nullptr);
    Set("ScriptedMoveTargetPos", CProperty_Int(3));
    EXPECT_EQ(evaluator.CreateGoal(*Brain), nullptr);
}

TEST_F(ScriptedMovementTest, CancelTargetOnArrivalReadsWithItsValueAsDefaultAndIsAlwaysWritten)
{
    CAIGoalEvaluator_GotoScriptedTarget evaluator(TargetGoalName("go"));
    // Captures the evaluator by reference, so each call writes its state at that moment.
    auto written = [&evaluator] {
        CXmlElement goal(CString("Goal"));
        evaluator.WriteToXML(goal, false);
        return ToText(goal);
    };
    EXPECT_NE(written().find("CancelTargetOnArrival=\"false\""), std::string::npos) << written();
    evaluator.ReadFromXML(*Parse("<Goal CancelTargetOnArrival='true'/>"));
    EXPECT_TRUE(evaluator.CancelTargetOnArrival);
    // An element without the attribute keeps the current value, here the true read just before,
    // and does not fall back to false.
    evaluator.ReadFromXML(*Parse("<Goal/>"));
    EXPECT_TRUE(evaluator.CancelTargetOnArrival);
    EXPECT_NE(written().find("CancelTargetOnArrival=\"true\""), std::string::npos) << written();
}

TEST_F(ScriptedMovementTest, ArrivalAtThePointClearsItsValidFlagOnlyWhenAskedSoTheEvaluatorStopsFiring)
{
    CPathDataBuilder build(400.0f);
    // The two linked nodes lie at the owner's start and at the target point, which gives the
    // planner a route between them.
    build.Link(build.Node(0, 0), build.Node(0, 150));
    Pathing->SetPathData(build.Done());
    // The point is 150 away, inside the limit of 200 used when no proximity is set, so the
    // evaluator would not fire without this smaller value.
    Set("GotoTargetProximity", CProperty_Float(50.0f));
    for (const bool cancel : {false, true})
    {
        SCOPED_TRACE(cancel);
        Owner->SetPosition(C3DVector(0, 0, 0));
        // Sets the flag anew in each round, so both start from a valid point.
        SetPoint(C3DVector(0, 150, 0), true);
        auto* evaluator = new CAIGoalEvaluator_GotoScriptedTarget(TargetGoalName("go"));
        evaluator->CancelTargetOnArrival = cancel;
        Brain->SetEvaluator(0, evaluator);
        Brain->Update(0.1f);
        ASSERT_NE(dynamic_cast<CAIGoal_GotoPosition*>(Brain->GetCurrentGoal()), nullptr);
        // Set down beside the point (no mover here): the goal arrives, and the brain drops it the frame after.
        Owner->SetPosition(C3DVector(0, 148, 0));
        // Stops as soon as the goal is dropped, and after ten frames at the latest. The owner is 2
        // from the point, within the proximity of 50, so the evaluator does not fire again in the
        // meantime.
        for (int frame = 0; frame < 10 && Brain->GetCurrentGoal(); ++frame)
        {
            Brain->Update(0.1f);
            // The loop updates the planner itself, after the brain, and looks it up each frame
            // because the owner may not have one.
            auto* planner = dynamic_cast<CObjectComponent_PathPlanner*>(
                Owner->GetObjectComponent(Class_CObjectComponent_PathPlanner));
            if (planner)
                planner->Update(0.1f);
        }
        EXPECT_EQ(Brain->GetCurrentGoal(), nullptr);
        // The goal is gone in both rounds, since the owner is near the point either way, so the
        // flag has to be read to tell them apart.
        const auto* valid = Brain->GetProperty<CProperty_Bool>(TargetGoalName("ScriptedMoveTargetPosValid"));
        ASSERT_NE(valid, nullptr);
        EXPECT_EQ(valid->GetValue(), !cancel);
        // Moved away again, the point only draws the owner back while it is still valid.
        Owner->SetPosition(C3DVector(0, -100, 0));
        // From (0, -100) the point is 250 away, well beyond 50, so the flag alone decides the
        // score.
        EXPECT_EQ(evaluator->Evaluate(*Brain), cancel ? 0.0f : 1.0f);
    }
}
