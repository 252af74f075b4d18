// Go-to-position goal: choosing the search, borrowing and returning shared planners (also one deleted by a path-data
// change), failure, arrival, target moves, the look-ahead along a path against walls, what reaches the physics
// component, and properties replaced while the goal runs. A borrowed planner also goes back when a brain drops a
// planning goal unexited, whatever is destroyed first.

#include "framework/AI/goals/AIGoal_GotoPosition.h"
#include "framework/AI/goals/AIGoal_FollowRoute.h"
#include "framework/AI/goals/AIGoal_GotoTargetObject.h"

#include "AI/pathfinding/PathDataSupport.h"
#include "components/ComponentWorldSupport.h"
#include "framework/components/GameComponents/GameComponent_PathingSystem.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/components/ObjectComponent_PathPlanner.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_SimplePhysics.h"
#include "framework/core/ClassManager.h"
#include "support/IndexedName.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// Takes a go-to-position goal from planning to arrival and checks what reaches the mover and what
// happens to the shared path planners. Recording physics and modifier classes capture the goal's
// output, and a probe goal starts directly on a given path so that the look-ahead can be tested
// without a search. The fixture builds the goal, sets its owner and leaves activation to the test;
// planners must then be updated by hand between goal updates. Later tests hand goals to a brain
// and destroy the participants in different orders, checking each time that the pool can still
// lend every planner.
class CRecordingPhysics : public CObjectComponent_Physics
{
public:
    CRecordingPhysics() : CObjectComponent_Physics(Named("physics")) {}
    // Keeps the velocity here without passing it to the base class, so tests must read Velocity
    // and not the component's own desired velocity.
    void SetVelocity(const C3DVector& velocity) override
    {
        ++Calls;
        Velocity = velocity;
    }
    // Passed on to the base class, because tests ask the component itself whether it has a target
    // rotation. Steering is passed on for the same reason, while throttle is only recorded.
    void TurnTowardRotation(const CQuaternion& rotation) override
    {
        ++Calls;
        CObjectComponent_Physics::TurnTowardRotation(rotation);
    }
    void SetSteering(float steering) override
    {
        ++Calls;
        CObjectComponent_Physics::SetSteering(steering);
    }
    void SetThrottle(float throttle) override
    {
        ++Calls;
        Throttle = throttle;
    }
    // Counts all four setters, so 0 proves that the goal sent none of them.
    int Calls = 0;
    C3DVector Velocity;
    // Starts at -1 to tell a throttle that was never set from one set to 0.
    float Throttle = -1.0f;
};

// Answers every update with a prepared output and keeps the points it was shown.
class CRecordingSteering : public CAISteeringModifier
{
public:
    CRecordingSteering() : CAISteeringModifier(Named("steer")) {}
    void Update(COutput& out, float, CWorldObjectBase&, CObjectComponent_AIBrain&, const std::vector<C3DVector>& path,
                float speed) override
    {
        ++Calls;
        Points = path;
        out = Answer;
        // Has to follow the copy of Answer, which would otherwise overwrite the speed with its
        // own. The goal's speed thus passes through unchanged.
        out.Speed = speed;
    }
    int Calls = 0;
    std::vector<C3DVector> Points;
    COutput Answer;
};

// Sends the goal to the same point at speed 40 whatever path it is given, so any effect of the
// answer is easy to recognise.
class CRedirectingGoto : public CAIGotoModifier
{
public:
    CRedirectingGoto() : CAIGotoModifier(Named("goto")) {}
    void Update(float, CObjectComponent_AIBrain&, const std::vector<C3DVector>& path, float, COutput& out) override
    {
        Seen = path;
        out.Speed = 40.0f;
        out.Target = C3DVector(0.0f, 500.0f, 0.0f);
    }
    std::vector<C3DVector> Seen;
};

// Puts a followed path in place without a planner, for the movement step alone.
class CProbeGoal : public CAIGoal_GotoPosition
{
public:
    explicit CProbeGoal(const C3DVector& target) : CAIGoal_GotoPosition(Named("probe"), target) {}
    // Writes the state a goal has once it has taken over a planner's path. Calling it again
    // restarts the same goal on a new path, with the index and the saved look-ahead back at 0.
    void Follow(std::vector<C3DVector> path, float lookAhead, float floor, const C3DVector& steeringPoint)
    {
        Status = EAIGoalStatus::Active;
        Path = std::move(path);
        PathIndex = 0;
        // Marks the path as already taken over, so the goal follows it without waiting for a
        // search.
        PathReady = true;
        LookAhead = lookAhead;
        SavedLookAhead = 0.0f;
        LookAheadFloor = floor;
        SteeringPoint = steeringPoint;
    }
};

// Builds a mover with recording physics and a brain, next to a pathing system without data. Path
// finding needs data, so tests that want a search call WalledData or SetPathData before
// activation.
class GotoPositionTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        Pathing = new CGameComponent_PathingSystem(Named("any"));
        Game->AddGameComponent(*Pathing, CGameComponent::eScopeGame);
        Owner = NewObject("mover");
        Physics = Attach(*Owner, new CRecordingPhysics);
        Brain = Attach(*Owner, new CObjectComponent_AIBrain(Named("brain")));
    }
    void TearDown() override
    {
        // The goal goes before the base class takes the world down, because a goal dropped while
        // planning still has a borrowed planner to give back.
        Goal.reset();
        ComponentWorldTest::TearDown();
    }

    void WalledData() { Pathing->SetPathData(Build.WalledDetour()); }
    // Callers pass temporaries, which live only until the end of the calling statement.
    template <class T> void Set(const char* name, const T& value) { Brain->SetProperty(Named(name), &value); }

    // Replacing Goal destroys the previous one before the test activates the new one, so a planner
    // the old goal still held is back by then. The cast is valid because the object was just
    // created as a G.
    template <class G> G& Make(const C3DVector& target)
    {
        Goal.reset(new G(target));
        Goal->SetOwner(Brain);
        return static_cast<G&>(*Goal);
    }
    CAIGoal_GotoPosition& MakeGoto(const C3DVector& target)
    {
        Goal.reset(new CAIGoal_GotoPosition(Named("goto"), target));
        Goal->SetOwner(Brain);
        return static_cast<CAIGoal_GotoPosition&>(*Goal);
    }
    // Finds whichever planner is attached to the owner, borrowed or its own; null means that the
    // goal has none at work.
    CObjectComponent_PathPlanner* OwnerPlanner() const
    {
        return dynamic_cast<CObjectComponent_PathPlanner*>(
            Owner->GetObjectComponent(Class_CObjectComponent_PathPlanner));
    }
    // The pathing system's lists are slots; empty ones read null.
    static std::vector<CObjectComponent_PathPlanner*> Held(
        const std::vector<CSmartPointer<CObjectComponent_PathPlanner>>& slots)
    {
        std::vector<CObjectComponent_PathPlanner*> held;
        for (const auto& slot : slots)
            if (slot.Get())
                held.push_back(slot.Get());
        return held;
    }
    // Leaves out empty slots, so its size is the number of planners lent out at this moment.
    std::vector<CObjectComponent_PathPlanner*> Lent() const { return Held(Pathing->GetLentPlanners()); }
    // Borrows as many planners as the pool gives out and puts them back; all of them when none is kept lent.
    size_t BorrowablePlanners() const
    {
        std::vector<CObjectComponent_PathPlanner*> borrowed;
        // The limit of twice the pool's size ends the loop even if the pool never ran dry. Such a
        // count would then differ from NumSharedPlanners and fail the callers' checks.
        while (borrowed.size() < 2 * CGameComponent_PathingSystem::NumSharedPlanners)
        {
            CObjectComponent_PathPlanner* planner = Pathing->GetPathPlanner();
            if (!planner)
                break;
            borrowed.push_back(planner);
        }
        // Returned only after the count is complete; giving each one back at once would let the
        // pool lend the same planner again and again.
        for (CObjectComponent_PathPlanner* planner : borrowed)
            Pathing->ReturnPathPlanner(*planner);
        return borrowed.size();
    }
    // A mover of its own whose brain runs the goal one frame: the goal has borrowed a planner that is still searching.
    CWorldObject* MoverPlanning(const char* name, CAIGoalBase* goal)
    {
        CWorldObject* mover = NewObject(name);
        Attach(*mover, new CRecordingPhysics);
        auto* brain = Attach(*mover, new CObjectComponent_AIBrain(Named("brain")));
        // The owner has to be known before the brain's update, which activates the goal and starts
        // its search.
        goal->SetOwner(brain);
        brain->SetGoal(goal);
        brain->Update(0.1f);
        return mover;
    }
    // Frames of the planner's own update and the goal's, until the path is taken over (bounded).
    EAIGoalStatus RunUntilPathReady(CAIGoal_GotoPosition& goal)
    {
        // Taken before the loop, so a goal that already failed on activation is reported without
        // any update.
        EAIGoalStatus status = goal.GetStatus();
        for (int frame = 0; frame < 50 && !goal.IsPathReady() && status == EAIGoalStatus::Active; ++frame)
        {
            // Looked up afresh each frame, because the planner leaves the owner on take-over and a
            // replan can bring in another one. Updating it first lets the goal see a finished
            // search in the same frame.
            if (CObjectComponent_PathPlanner* planner = OwnerPlanner())
                planner->Update(0.1f);
            status = goal.Update(0.1f);
        }
        return status;
    }

    CGameComponent_PathingSystem* Pathing = nullptr;
    CWorldObject* Owner = nullptr;
    CRecordingPhysics* Physics = nullptr;
    CObjectComponent_AIBrain* Brain = nullptr;
    CPathDataBuilder Build{400.0f};
    // Held by the base type so that it can own the probe goal as well as the plain one.
    std::unique_ptr<CAIGoalBase> Goal;
};
} // namespace

TEST_F(GotoPositionTest, FactoryMakesAGoalUnderTheGoalBase)
{
    std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName(CString("CAIGoal_GotoPosition")));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Class_CAIGoal_GotoPosition.GetParent(), &Class_CAIGoalBase);
    auto* goal = dynamic_cast<CAIGoal_GotoPosition*>(made.get());
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->GetStatus(), EAIGoalStatus::Inactive);
    ExpectNear(goal->GetTargetPosition(), C3DVector(), 1e-3f);
}

TEST_F(GotoPositionTest, ClearLineSearchesDirectBlockedOneAStarEitherWayOnABorrowedPlannerReturnedOnTakeOver)
{
    WalledData();
    // The way to (0, 150, 0) is open and needs only a direct search, while the wall in the data
    // blocks the straight line to (400, 0, 0).
    struct
    {
        C3DVector target;
        int mode;
    } const cases[] = {{C3DVector(0, 150, 0), CObjectComponent_PathPlanner::SearchMode_Direct},
                       {C3DVector(400, 0, 0), CObjectComponent_PathPlanner::SearchMode_AStar}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        Owner->SetPosition(C3DVector());
        CAIGoal_GotoPosition& goal = MakeGoto(c.target);
        goal.OnActivate();
        CObjectComponent_PathPlanner* planner = OwnerPlanner();
        ASSERT_NE(planner, nullptr);
        EXPECT_EQ(planner->SearchMode, c.mode);
        ASSERT_EQ(Lent().size(), 1u);
        // The lent planner and the one found on the owner are the same object, so borrowing
        // attaches it to the mover.
        EXPECT_EQ(Lent()[0], planner);
        // The same frame's update finds the borrowed planner and borrows no second one.
        goal.Update(0.1f);
        EXPECT_EQ(Lent().size(), 1u);

        EXPECT_EQ(RunUntilPathReady(goal), EAIGoalStatus::Active);
        ASSERT_TRUE(goal.IsPathReady());
        EXPECT_FALSE(goal.GetPath().empty());
        // Once the path has been copied into the goal, the planner must have left the owner, and
        // the pool must be back to its full size.
        EXPECT_EQ(OwnerPlanner(), nullptr);
        EXPECT_TRUE(Lent().empty());
        EXPECT_EQ(Held(Pathing->GetAvailablePlanners()).size(), CGameComponent_PathingSystem::NumSharedPlanners);
    }
}

TEST_F(GotoPositionTest, ADirectSearchFollowsItsOwnTargetNeverAPathTheSharedPlannerSmoothedBefore)
{
    WalledData();
    CAIGoal_GotoPosition& earlier = MakeGoto(C3DVector(0, 150, 0));
    earlier.OnActivate();
    // Remembered to prove further down that the second goal gets this very planner.
    CObjectComponent_PathPlanner* planner = OwnerPlanner();
    ASSERT_EQ(RunUntilPathReady(earlier), EAIGoalStatus::Active);

    // The planner updates before the goal looks: it must not hand over the earlier goal's path as this one's.
    CAIGoal_GotoPosition& later = MakeGoto(C3DVector(0, -150, 0));
    later.OnActivate();
    // A precondition of the test: with a different planner there could be no leftover path to
    // confuse with the new one.
    ASSERT_EQ(OwnerPlanner(), planner);
    ASSERT_EQ(planner->SearchMode, CObjectComponent_PathPlanner::SearchMode_Direct);
    ASSERT_EQ(RunUntilPathReady(later), EAIGoalStatus::Active);
    // A direct search gives a single point, and it must be the later target at y -150 and not the
    // earlier one at 150.
    ASSERT_EQ(later.GetPath().size(), 1u);
    ExpectNear(later.GetPath()[0], C3DVector(0, -150, 0), 1e-3f);
}

TEST_F(GotoPositionTest, OnExitReturnsABorrowedPlannerAndKeepsTheOwnersOwn)
{
    WalledData();
    for (const bool own : {false, true})
    {
        SCOPED_TRACE(own);
        // When the owner already has a planner the goal uses that one, and leaving the goal must
        // not take it away.
        CObjectComponent_PathPlanner* ownPlanner =
            own ? Attach(*Owner, new CObjectComponent_PathPlanner(Named("own"))) : nullptr;
        CAIGoal_GotoPosition& goal = MakeGoto(C3DVector(400, 0, 0));
        goal.OnActivate();
        ASSERT_NE(OwnerPlanner(), nullptr);
        goal.OnExit();
        // One check covers both passes: ownPlanner is null when the planner was borrowed, so the
        // owner must then be left without one.
        EXPECT_EQ(OwnerPlanner(), ownPlanner);
        EXPECT_TRUE(Lent().empty());
        if (ownPlanner)
            Owner->RemoveObjectComponent(*ownPlanner, true);
    }
}

TEST_F(GotoPositionTest, APlannerDeletedByAPathDataChangeIsReplacedByANewBorrowingReplan)
{
    WalledData();
    CAIGoal_GotoPosition& goal = MakeGoto(C3DVector(400, 0, 0));
    goal.OnActivate();
    ASSERT_NE(OwnerPlanner(), nullptr);
    CPathDataBuilder other(400.0f, 5.0f, "other.pth");
    other.Link(other.Node(0, 0), other.Node(400, 0));
    // Changing the data deletes the planner while the goal is still waiting for it. The next check
    // makes sure of that, as the replacement would otherwise prove nothing.
    Pathing->SetPathData(other.Done());
    ASSERT_EQ(OwnerPlanner(), nullptr);

    // A single update has to notice the loss, borrow again and stay active, without touching the
    // deleted planner.
    EXPECT_EQ(goal.Update(0.1f), EAIGoalStatus::Active);
    CObjectComponent_PathPlanner* planner = OwnerPlanner();
    ASSERT_NE(planner, nullptr);
    ASSERT_EQ(Lent().size(), 1u);
    EXPECT_EQ(Lent()[0], planner);
    EXPECT_EQ(RunUntilPathReady(goal), EAIGoalStatus::Active);
    EXPECT_TRUE(goal.IsPathReady());
}

TEST_F(GotoPositionTest, AFailedSearchFailsTheGoalTheSameFrame)
{
    // Two nodes with no edge between them, on either side of the wall.
    Build.Node(0, 0);
    Build.Node(400, 0);
    Build.Wall(200, -100, 200, 100, -1, 0);
    Pathing->SetPathData(Build.Done());
    CAIGoal_GotoPosition& goal = MakeGoto(C3DVector(400, 0, 0));
    goal.OnActivate();
    CObjectComponent_PathPlanner* planner = OwnerPlanner();
    ASSERT_NE(planner, nullptr);
    // Runs only the planner, so the goal hasn't seen the failure before its own update below. The
    // limit stops a search that never ends.
    for (int frame = 0; frame < 20 && planner->GetStatus() == CObjectComponent_PathPlanner::Status_Searching; ++frame)
        planner->Update(0.1f);
    ASSERT_EQ(planner->GetStatus(), CObjectComponent_PathPlanner::Status_Failed);
    EXPECT_EQ(goal.Update(0.1f), EAIGoalStatus::Failed);
    // A goal that failed while planning must not have moved or turned the mover.
    EXPECT_EQ(Physics->Calls, 0);
}

TEST_F(GotoPositionTest, ArrivalIsWithinSpeedOverTwentyPlanarWithTheSlowdownApplied)
{
    WalledData();
    Set("DesiredSpeed", CProperty_Float(200.0f));
    // Halves 200 to 100, and 100 / 20 gives a reach of 5. The gaps of 4.9 and 5.1 lie on either
    // side of it.
    Set("SlowdownRequest", CProperty_Float(0.5f));
    struct
    {
        float gap;
        EAIGoalStatus expected;
    } const cases[] = {{4.9f, EAIGoalStatus::Completed}, {5.1f, EAIGoalStatus::Active}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.gap);
        Owner->SetPosition(C3DVector());
        // Far above: height never counts.
        CAIGoal_GotoPosition& goal = MakeGoto(C3DVector(0, 150, 300));
        goal.OnActivate();
        ASSERT_EQ(RunUntilPathReady(goal), EAIGoalStatus::Active);
        // The mover jumps close to the target only after the path was taken over, so the next
        // update tests arrival and nothing else.
        Owner->SetPosition(C3DVector(0, 150 - c.gap, 0));
        EXPECT_EQ(goal.Update(0.1f), c.expected);
    }
}

TEST_F(GotoPositionTest, AScriptedTargetReplansOnlyWhenItMovedAUnitOnSomeAxis)
{
    WalledData();
    Set("ScriptedMoveTargetPos", CProperty_Vector(C3DVector(0, 150, 0)));
    Set("ScriptedMoveTargetPosValid", CProperty_Bool(true));
    // In the first row each axis moves by 0.5, below the limit of 1, and the path is kept. The
    // second moves one axis by exactly 1, which is enough to replan.
    struct
    {
        C3DVector moved;
        bool replans;
    } const cases[] = {{C3DVector(0.5f, 150.5f, 0.5f), false}, {C3DVector(0, 151, 0), true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.replans);
        // Put back in each pass, because the pass before has moved it.
        Set("ScriptedMoveTargetPos", CProperty_Vector(C3DVector(0, 150, 0)));
        CAIGoal_GotoPosition& goal = MakeGoto(C3DVector(0, 150, 0));
        goal.OnActivate();
        ASSERT_EQ(RunUntilPathReady(goal), EAIGoalStatus::Active);
        Set("ScriptedMoveTargetPos", CProperty_Vector(c.moved));
        goal.Update(0.1f);
        // The goal adopts the new target in both cases; only the search is spared for a small
        // move.
        ExpectNear(goal.GetTargetPosition(), c.moved, 1e-3f);
        EXPECT_EQ(goal.IsPathReady(), !c.replans);
        EXPECT_EQ(OwnerPlanner() != nullptr, c.replans);
        // Gives back the planner that the replanning case has borrowed.
        goal.OnExit();
    }
}

TEST_F(GotoPositionTest, ABlockedAdvanceHalvesTheFloorAndTogglesTheRecheckAndABlockedSteeringPointReplans)
{
    // A wall across the path at x = 500 facing the owner.
    Build.Link(Build.Node(0, 0), Build.Node(1000, 0));
    Build.Wall(500, -100, 500, 100, -1, 0);
    Pathing->SetPathData(Build.Done());
    auto& goal = Make<CProbeGoal>(C3DVector(1000, 0, 0));
    // The look-ahead of 600 puts the candidate behind the wall at x 500, while the steering point
    // at 400 is still in view from the origin.
    goal.Follow({C3DVector(0, 0, 0), C3DVector(1000, 0, 0)}, 600.0f, 80.0f, C3DVector(400, 0, 0));

    EXPECT_EQ(goal.FollowPath(0.1f), EAIGoalStatus::Active);
    EXPECT_TRUE(goal.IsRecheckPending());
    // The floor falls from 80 to 40 here and to 20 in the next step, so each setback shortens the
    // next attempt.
    EXPECT_FLOAT_EQ(goal.GetLookAheadFloor(), 40.0f);
    EXPECT_FLOAT_EQ(goal.GetLookAheadDistance(), 0.0f);
    ExpectNear(goal.GetSteeringPoint(), C3DVector(400, 0, 0), 1e-3f);

    // The current steering point is still in sight: the recheck clears, no advance this frame.
    EXPECT_EQ(goal.FollowPath(0.1f), EAIGoalStatus::Active);
    EXPECT_FALSE(goal.IsRecheckPending());
    EXPECT_FLOAT_EQ(goal.GetLookAheadFloor(), 20.0f);
    EXPECT_TRUE(goal.IsPathReady());

    // Now the clear candidate advances by the step (dt 10 speed, within 50 .. 200).
    EXPECT_EQ(goal.FollowPath(0.1f), EAIGoalStatus::Active);
    ExpectNear(goal.GetSteeringPoint(), C3DVector(0, 0, 0), 1e-3f);
    // The advance is 0.1 × 10 × 100, with 100 being the speed the brain starts with.
    EXPECT_FLOAT_EQ(goal.GetLookAheadDistance(), 100.0f);

    // A steering point behind the wall while rechecking: replan.
    goal.Follow({C3DVector(0, 0, 0), C3DVector(1000, 0, 0)}, 600.0f, 80.0f, C3DVector(600, 0, 0));
    // The first step only meets the blocked candidate and asks for a recheck. The second finds
    // that the steering point itself, at x 600, is behind the wall, and so the path is dropped.
    goal.FollowPath(0.1f);
    ASSERT_TRUE(goal.IsRecheckPending());
    goal.FollowPath(0.1f);
    EXPECT_TRUE(goal.GetPath().empty());
    EXPECT_NE(OwnerPlanner(), nullptr);
    goal.OnExit();
}

TEST_F(GotoPositionTest, TheLookAheadRunsAlongSegmentsAndOutToTheTarget)
{
    Build.Link(Build.Node(0, 0), Build.Node(1000, 0));
    Pathing->SetPathData(Build.Done());
    Set("DesiredSpeed", CProperty_Float(150.0f));
    // The target lies 200 beyond the path's last point, so the look-ahead has a final leg to run
    // that is not part of the path.
    auto& goal = Make<CProbeGoal>(C3DVector(100, 300, 0));
    goal.Follow({C3DVector(0, 0, 0), C3DVector(100, 0, 0), C3DVector(100, 100, 0)}, 0.0f, 0.0f, C3DVector());
    // Step 150 (dt 0.1 × 10 × 150): past the first segment, 50 into the second; the floor then reaches 1 short of
    // its end.
    goal.FollowPath(0.1f);
    EXPECT_EQ(goal.GetPathIndex(), 1);
    EXPECT_FLOAT_EQ(goal.GetLookAheadDistance(), 50.0f);
    EXPECT_FLOAT_EQ(goal.GetLookAheadFloor(), 49.0f);
    goal.FollowPath(0.1f);
    ExpectNear(goal.GetSteeringPoint(), C3DVector(100, 50, 0), 1e-3f);
    // 50 + 150 is past the second segment: onto the leg from the last point to the target.
    EXPECT_EQ(goal.GetPathIndex(), 2);
    // 50 + 150 is 200 along a segment of 100, which leaves 100 on the final leg.
    EXPECT_FLOAT_EQ(goal.GetLookAheadDistance(), 100.0f);
    // The next step would reach 250 on a leg of 200, so the steering point must stop at the target
    // and not run past it.
    for (int frame = 0; frame < 5; ++frame)
        goal.FollowPath(0.1f);
    ExpectNear(goal.GetSteeringPoint(), C3DVector(100, 300, 0), 1e-3f);
}

TEST_F(GotoPositionTest, SteeringGoesToThePhysicsOnlyWhileTheBrainControlsMovement)
{
    // No pathing data: straight at the target.
    for (const bool controls : {true, false})
    {
        SCOPED_TRACE(controls);
        // Both passes share one physics component, so the records of the first have to be cleared.
        Physics->Calls = 0;
        Physics->Velocity = C3DVector();
        // Without control the goal stays active and keeps updating, but none of the recorded
        // setters may be called.
        Brain->ControlsMovement = controls;
        CAIGoal_GotoPosition& goal = MakeGoto(C3DVector(0, 1000, 0));
        goal.OnActivate();
        // No path data was set, so the goal goes without a planner and steers straight for its
        // target.
        EXPECT_FALSE(goal.IsPathFinding());
        EXPECT_EQ(goal.Update(0.1f), EAIGoalStatus::Active);
        if (controls)
        {
            // The brain's "DesiredSpeed" default, turned toward +y.
            ExpectNear(Physics->Velocity, C3DVector(0, 100, 0), 1e-3f);
            EXPECT_TRUE(Physics->GetHasTargetRotation());
        }
        else
            EXPECT_EQ(Physics->Calls, 0);
    }
}

TEST_F(GotoPositionTest, ModifiersSeeTheSteeringPointThenThePathAndTheArrivalDirectionPoint)
{
    auto* steering = new CRecordingSteering;
    steering->Answer.UseSteering = true;
    steering->Answer.UseThrottle = true;
    steering->Answer.Steering = 0.25f;
    steering->Answer.Throttle = 0.75f;
    Brain->SteeringModifier = steering;
    auto* redirect = new CRedirectingGoto;
    Brain->GotoModifier = redirect;
    Set("TargetArrivalDirection", CProperty_Vector(C3DVector(1, 0, 0)));

    auto& goal = Make<CProbeGoal>(C3DVector(0, 900, 0));
    goal.Follow({C3DVector(0, 100, 0), C3DVector(0, 200, 0)}, 0.0f, 0.0f, C3DVector(0, 50, 0));
    EXPECT_EQ(goal.FollowPath(0.1f), EAIGoalStatus::Active);

    // The goto modifier is asked first and sees just the steering point. Its answer replaces that
    // point before the steering modifier gets its list.
    ASSERT_EQ(redirect->Seen.size(), 1u);
    // Without path data the steering point stays where it was.
    ExpectNear(redirect->Seen[0], C3DVector(0, 50, 0), 1e-3f);
    ExpectNear(goal.GetSteeringPoint(), C3DVector(0, 500, 0), 1e-3f);
    // The four points are the redirected steering point, the two path points, and one extra point
    // made from the arrival direction.
    ASSERT_EQ(steering->Points.size(), 4u);
    ExpectNear(steering->Points[0], C3DVector(0, 500, 0), 1e-3f);
    ExpectNear(steering->Points[1], C3DVector(0, 100, 0), 1e-3f);
    ExpectNear(steering->Points[2], C3DVector(0, 200, 0), 1e-3f);
    // The last point plus the direction × the goto modifier's speed × 10.
    ExpectNear(steering->Points[3], C3DVector(400, 200, 0), 1e-3f);
    EXPECT_FLOAT_EQ(Physics->GetSteering(), 0.25f);
    EXPECT_FLOAT_EQ(Physics->Throttle, 0.75f);
    // The throttle drives: no velocity is set.
    ExpectNear(Physics->Velocity, C3DVector(), 1e-3f);
}

TEST_F(GotoPositionTest, WithPathFindingOffTheGoalNeverCompletesItself)
{
    WalledData();
    Set("UsePathfinding", CProperty_Bool(false));
    CAIGoal_GotoPosition& goal = MakeGoto(C3DVector(0, 150, 0));
    goal.OnActivate();
    EXPECT_FALSE(goal.IsPathFinding());
    // Standing exactly on the target would complete a goal that finds paths; this one must stay
    // active until something else ends it.
    Owner->SetPosition(C3DVector(0, 150, 0));
    for (int frame = 0; frame < 10; ++frame)
        EXPECT_EQ(goal.Update(0.1f), EAIGoalStatus::Active);
    goal.OnExit();
}

TEST_F(GotoPositionTest, APropertyReplacedByAnotherKindWhileRunningFallsBackToTheDefault)
{
    CAIGoal_GotoPosition& goal = MakeGoto(C3DVector(0, 1000, 0));
    goal.OnActivate();
    goal.Update(0.1f);
    ExpectNear(Physics->Velocity, C3DVector(0, 100, 0), 1e-3f);
    Set("DesiredSpeed", CProperty_Bool(true));
    goal.Update(0.1f);
    // The fallback of 150 differs from the 100 the brain starts with, so the result shows that the
    // old value is no longer used.
    ExpectNear(Physics->Velocity, C3DVector(0, 150, 0), 1e-3f);
}

TEST_F(GotoPositionTest, ActivationWithoutABrainIsReportedAndFails)
{
    // Never given an owner. The goal must report the missing brain, fail, and still be destroyed
    // cleanly at the end of the test.
    CAIGoal_GotoPosition goal(Named("lonely"), C3DVector(10, 0, 0));
    const std::string log = CaptureStdoutOf([&] { goal.OnActivate(); });
    EXPECT_NE(log.find("Brain"), std::string::npos) << log;
    EXPECT_EQ(goal.GetStatus(), EAIGoalStatus::Failed);
}

TEST_F(GotoPositionTest, TheBrainRunsTheGoalToArrivalAndTheBorrowedPlannerGoesBack)
{
    WalledData();
    auto* goal = new CAIGoal_GotoPosition(Named("run"), C3DVector(0, 150, 0));
    goal->SetOwner(Brain);
    Brain->SetGoal(goal);
    bool borrowed = false;
    int frame = 0;
    const std::string log = CaptureStdoutOf([&] {
        for (; frame < 50 && Brain->GetCurrentGoal(); ++frame)
        {
            // The first frames are for planning and taking over the path. The jump then leaves 2
            // units to go, within the reach of 5 that speed 100 gives.
            if (frame == 5)
                Owner->SetPosition(C3DVector(0, 148, 0));
            Brain->Update(0.1f);
            // Remembers that a planner was lent at some time, since it is back in the pool before
            // the loop ends.
            borrowed = borrowed || Lent().size() == 1u;
            if (CObjectComponent_PathPlanner* planner = OwnerPlanner())
                planner->Update(0.1f);
        }
    });
    // Arrival, exit and the planner's return must all pass without an assertion being printed.
    EXPECT_EQ(log.find("Assert"), std::string::npos) << log;
    EXPECT_TRUE(borrowed);
    // Completed by the update after the move (frame 5), exited by the brain on the next (frame 6).
    EXPECT_EQ(frame, 7);
    EXPECT_EQ(Brain->GetCurrentGoal(), nullptr);
    EXPECT_EQ(OwnerPlanner(), nullptr);
    EXPECT_TRUE(Lent().empty());
}

TEST_F(GotoPositionTest, APushGoesToASimpleOrBipedMoverOnly)
{
    CWorldObject* walker = NewObject("walker");
    auto* mover = Attach(*walker, new CObjectComponent_SimplePhysics(Named("simple")));
    auto* brain = Attach(*walker, new CObjectComponent_AIBrain(Named("brain")));
    CWorldObject* biped = NewObject("biped");
    auto* legs = Attach(*biped, new CObjectComponent_BipedPhysics(Named("legs")));
    auto* bipedBrain = Attach(*biped, new CObjectComponent_AIBrain(Named("bipedbrain")));
    // One modifier serves all three brains, so any difference in the outcome comes from the kind
    // of physics component.
    auto* steering = new CRecordingSteering;
    steering->Answer.ApplyForce = true;
    steering->Answer.Force = C3DVector(3, 4, 0);
    brain->SteeringModifier = steering;
    bipedBrain->SteeringModifier = steering;
    Brain->SteeringModifier = steering;
    for (CObjectComponent_AIBrain* b : {brain, bipedBrain, Brain})
    {
        Goal.reset(new CAIGoal_GotoPosition(Named("push"), C3DVector(0, 1000, 0)));
        Goal->SetOwner(b);
        Goal->OnActivate();
        EXPECT_EQ(Goal->Update(0.1f), EAIGoalStatus::Active);
    }
    for (const std::vector<C3DVector>* pushes : {&mover->GetInstantaneousForces(), &legs->GetInstantaneousForces()})
    {
        // Exactly one push each: one update must neither lose the force nor add it twice.
        ASSERT_EQ(pushes->size(), 1u);
        ExpectNear((*pushes)[0], C3DVector(3, 4, 0), 1e-3f);
    }
    // Not a mover that takes pushes: no push, and the velocity still heads for the steering point.
    ExpectNear(Physics->Velocity, C3DVector(0, 100, 0), 1e-3f);
}

TEST_F(GotoPositionTest, ABrainDeactivatedMidPlanGivesTheBorrowedPlannerBackFromEveryGoalThatGoesSomewhere)
{
    WalledData();
    CWorldObject* spot = NewObject("spot");
    spot->SetPosition(C3DVector(400, 0, 0));
    const std::vector<CWorldObjectBase*> route{spot};
    // Covers the plain goal and three others that reach the target object from their own class, so
    // the return of the planner is checked through each of them.
    const std::function<CAIGoalBase*()> makers[] = {
        [] { return new CAIGoal_GotoPosition(Named("goto"), C3DVector(400, 0, 0)); },
        [&] { return new CAIGoal_GotoTargetObject(*spot); },
        [&] { return new CAIGoal_ChooseWaypoint(route); },
        [&] { return new CAIGoal_FollowRoute(route); },
    };
    for (size_t i = 0; i < std::size(makers); ++i)
    {
        SCOPED_TRACE(i);
        CAIGoalBase* goal = makers[i]();
        goal->SetOwner(Brain);
        Brain->SetGoal(goal);
        Brain->Update(0.1f);
        ASSERT_NE(OwnerPlanner(), nullptr);
        // Makes sure that the goal is dropped in the middle of a search, the state in which it
        // still holds a planner.
        ASSERT_EQ(OwnerPlanner()->GetStatus(), CObjectComponent_PathPlanner::Status_Searching);
        ASSERT_EQ(Lent().size(), 1u);

        // Deactivation drops the goal without exiting it.
        Brain->Activate(false);
        EXPECT_EQ(Brain->GetCurrentGoal(), nullptr);
        EXPECT_EQ(OwnerPlanner(), nullptr);
        EXPECT_TRUE(Lent().empty());
        // An empty lent list alone wouldn't show a planner lost to the pool, so all of them are
        // borrowed once and put back.
        EXPECT_EQ(BorrowablePlanners(), CGameComponent_PathingSystem::NumSharedPlanners);
        // The brain has to be active again before it can run the next goal.
        Brain->Activate(true);
    }
}

TEST_F(GotoPositionTest, AGoalDroppedMidPlanAfterItsOwnerThePlannerOrThePathingSystemWentLeavesThePoolWhole)
{
    WalledData();
    CWorldObject* spot = NewObject("spot");
    spot->SetPosition(C3DVector(400, 0, 0));
    const std::vector<CWorldObjectBase*> route{spot};
    const auto gotoGoal = [] { return new CAIGoal_GotoPosition(Named("goto"), C3DVector(400, 0, 0)); };
    const auto routeGoal = [&] { return new CAIGoal_FollowRoute(route); };
    CPathDataBuilder other(400.0f, 5.0f, "other.pth");
    other.Link(other.Node(0, 0), other.Node(400, 0));
    struct
    {
        const char* order;
        std::function<CAIGoalBase*()> make;
        // Ends the planning in its own way and may destroy the mover, so nothing uses the mover
        // after this call.
        std::function<void(CWorldObject&)> end;
    } const cases[] = {
        // The brain, and with it the goal, dies inside the owner's destructor.
        {"owner destroyed", gotoGoal, [&](CWorldObject& mover) { TheWorld->RemoveObject(mover, false, false); }},
        {"owner with a route destroyed", routeGoal,
         [&](CWorldObject& mover) { TheWorld->RemoveObject(mover, false, false); }},
        // Leaving the world deactivates the brain from inside the owner's walk over its components.
        {"owner removed from the world", gotoGoal,
         [&](CWorldObject& mover) { TheWorld->RemoveObject(mover, true, false); }},
        {"brain removed", gotoGoal,
         [](CWorldObject& mover) {
             mover.RemoveObjectComponent(*mover.GetObjectComponent(Class_CObjectComponent_AIBrain), true);
         }},
        // The lent planner is deleted first; the owner finds none.
        {"path data changed, then owner destroyed", gotoGoal,
         [&](CWorldObject& mover) {
             // Deletes the lent planner before the mover goes, so the dropped goal finds neither
             // the planner nor anything to return.
             Pathing->SetPathData(other.Done());
             TheWorld->RemoveObject(mover, false, false);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.order);
        // Every case gets a new mover, because several of the endings destroy it.
        CWorldObject* mover = MoverPlanning("planning", c.make());
        ASSERT_EQ(Lent().size(), 1u);
        c.end(*mover);
        EXPECT_TRUE(Lent().empty());
        EXPECT_EQ(BorrowablePlanners(), CGameComponent_PathingSystem::NumSharedPlanners);
    }

    // Without a pathing system the owner keeps the planner, which dies with it.
    CWorldObject* mover = MoverPlanning("orphan", gotoGoal());
    // The planner is still lent out at this point and must survive the pathing system that lent
    // it.
    delete Pathing;
    Pathing = nullptr;
    auto* brain = static_cast<CObjectComponent_AIBrain*>(mover->GetObjectComponent(Class_CObjectComponent_AIBrain));
    // Drops the goal when there is no pool left to take the planner, so it has to stay attached to
    // the mover and not be deleted or returned.
    brain->Activate(false);
    EXPECT_NE(mover->GetObjectComponent(Class_CObjectComponent_PathPlanner), nullptr);
    TheWorld->RemoveObject(*mover, false, false);
}
