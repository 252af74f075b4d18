// Follow-path goal: arrival by speed, visiting the points in turn, the sliding target and its sight checks, the goto
// modifier's say, and what happens without a body, a brain or a path.

#include "framework/AI/goals/AIGoal_FollowPath.h"

#include "AI/pathfinding/PathDataSupport.h"
#include "components/ComponentWorldSupport.h"
#include "framework/AI/goals/AIGotoModifier.h"
#include "framework/components/GameComponents/GameComponent_PathingSystem.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/ClassManager.h"
#include "support/StdoutCapture.h"
#include "support/VectorNear.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Shifts the point it is given once, by a fixed offset, and sets its own speed every time.
class CShiftingGotoModifier : public CAIGotoModifier
{
public:
    CShiftingGotoModifier() : CAIGotoModifier(Named("shift")) {}
    // Records what the goal passes in, then answers with its own speed. An empty path yields the
    // zero vector, since there is no first point to shift.
    void Update(float, CObjectComponent_AIBrain&, const std::vector<C3DVector>& path, float speed,
                COutput& out) override
    {
        SeenPath = path;
        SeenSpeed = speed;
        out.Speed = Speed;
        // Only the first call adds the offset. The goal keeps the answer as its target, so (100,
        // 0, 0) becomes (120, 0, 0) and stays there; adding it every time would push the target on
        // by 20 a frame.
        out.Target = path.empty() ? C3DVector() : path.front() + (Shifted ? C3DVector() : Offset);
        Shifted = true;
    }
    C3DVector Offset{20.0f, 0.0f, 0.0f};
    float Speed = 40.0f;
    bool Shifted = false;
    std::vector<C3DVector> SeenPath;
    float SeenSpeed = 0.0f;
};

// Gives each test a mover with physics and a brain, and a pathing system that has no path data
// until OpenPathData is called. Most tests drive the goal directly through Start and Step, so no
// evaluator or brain update interferes.
class FollowPathTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        Pathing = new CGameComponent_PathingSystem(Named("any"));
        Game->AddGameComponent(*Pathing, CGameComponent::eScopeGame);
        Owner = NewObject("mover");
        Physics = Attach(*Owner, new CObjectComponent_Physics(Named("physics")));
        Brain = Attach(*Owner, new CObjectComponent_AIBrain(Named("Brain")));
        // Without it the speed is the goal's own default.
        Brain->SetProperty(DesiredSpeed, nullptr);
    }

    // Replaces any earlier goal. The owner has to be set before OnActivate, which looks for the
    // brain, and the mode is set beforehand too because goals slide by default.
    CAIGoal_FollowPath& Start(const std::vector<C3DVector>& path, bool sliding)
    {
        Goal.reset(new CAIGoal_FollowPath(path));
        Goal->SetSlidingMode(sliding);
        Goal->SetOwner(Brain);
        Goal->OnActivate();
        return *Goal;
    }
    EAIGoalStatus Step() { return Goal->Update(0.1f); }
    // Clear path data: every candidate is in sight.
    void OpenPathData() { Pathing->SetPathData(Build.Done()); }

    const CIndexedString DesiredSpeed = Named("DesiredSpeed");
    const CIndexedString Slowdown = Named("SlowdownRequest");
    CGameComponent_PathingSystem* Pathing = nullptr;
    CWorldObject* Owner = nullptr;
    CObjectComponent_Physics* Physics = nullptr;
    CObjectComponent_AIBrain* Brain = nullptr;
    std::unique_ptr<CAIGoal_FollowPath> Goal;
    CPathDataBuilder Build{100.0f};
};
} // namespace

TEST_F(FollowPathTest, ActivationHeadsForTheFirstPointAt300AndStandingOnItTurnsNowhere)
{
    // The owner already stands on the first point, so the direction is zero: neither a velocity
    // nor a turn may come out of it.
    Owner->SetPosition(C3DVector(10.0f, 110.0f, 0.0f));
    Start({{10, 110, 0}, {500, 500, 0}}, true);
    ExpectNear(Physics->GetDesiredVelocity(), C3DVector());
    EXPECT_FALSE(Physics->GetHasTargetRotation());

    Owner->SetPosition(C3DVector(10.0f, 10.0f, 0.0f));
    Start({{10, 110, 0}, {500, 500, 0}}, true);
    EXPECT_EQ(Goal->GetStatus(), EAIGoalStatus::Active);
    ExpectNear(Goal->GetTarget(), C3DVector(10, 110, 0));
    // Activation uses 300, while the updates that follow use the default speed of 150.
    ExpectNear(Physics->GetDesiredVelocity(), C3DVector(0, 300, 0), 1e-3f);
    EXPECT_TRUE(Physics->GetHasTargetRotation());
    // The way from (10, 10) to (10, 110) is +y, so the yaw is atan2(1, 0), a quarter turn.
    EXPECT_NEAR(Physics->GetTargetRotation().ToEuler().Yaw, std::atan2(1.0f, 0.0f), 1e-4f);
}

// The reach is the speed divided by 20: 150 gives 7.5, 200 gives 10 and 150 slowed by half gives
// 3.75. Each limit is tried just inside or just outside, and a height of 900 changes nothing.
TEST_F(FollowPathTest, APointIsReachedWithinATwentiethOfTheSpeedInThePlane)
{
    struct Case
    {
        const char* Label;
        const CProperty* Desired;
        const CProperty* SlowdownValue;
        float Speed;
        C3DVector FirstPoint;
        bool Reached;
    };
    // The properties live outside the table, so the rows' pointers stay valid for the whole loop.
    const CProperty_Float d200(200.0f), half(0.5f);
    const CProperty_Int notAFloat(400);
    const Case cases[] = {
        {"default 150 inside", nullptr, nullptr, 150.0f, {7.4f, 0, 0}, true},
        {"default 150 outside", nullptr, nullptr, 150.0f, {7.6f, 0, 0}, false},
        {"height never matters", nullptr, nullptr, 150.0f, {0, 7.4f, 900}, true},
        {"desired 200", &d200, nullptr, 200.0f, {9.9f, 0, 0}, true},
        {"slowed to 75", nullptr, &half, 75.0f, {3.8f, 0, 0}, false},
        {"slowed to 75 inside", nullptr, &half, 75.0f, {3.7f, 0, 0}, true},
        {"another kind is no speed", &notAFloat, nullptr, 150.0f, {7.4f, 0, 0}, true},
    };
    for (const Case& c : cases)
    {
        // Both properties are set in every pass, null included, so that no value from the previous
        // row stays behind.
        Brain->SetProperty(DesiredSpeed, c.Desired);
        Brain->SetProperty(Slowdown, c.SlowdownValue);
        // The second point lies far off, so a reached first point shows as index 1 with the goal
        // still active.
        Start({c.FirstPoint, {0, -500, 0}}, false);
        EXPECT_EQ(Step(), EAIGoalStatus::Active) << c.Label;
        EXPECT_EQ(Goal->GetPathIndex(), c.Reached ? 1u : 0u) << c.Label;
        // Measured from the target after the step, so a row that reached its point is checked
        // against the heading to the second one.
        const C3DVector heading = (Goal->GetTarget() - Owner->GetPosition()).GetUnitOrZero();
        ExpectNear(Physics->GetDesiredVelocity(), heading * c.Speed, 1e-3f);
    }
}

TEST_F(FollowPathTest, TheVelocityKeepsItsVerticalPartTowardThePoint)
{
    Start({{300, 0, 400}}, false);
    Step();
    // The way to (300, 0, 400) is 500 long, its unit vector is (0.6, 0, 0.8), and at speed 150
    // that makes (90, 0, 120). Height is ignored for arrival but not for movement.
    ExpectNear(Physics->GetDesiredVelocity(), C3DVector(90, 0, 120), 1e-3f);
}

TEST_F(FollowPathTest, ASpeedPropertyReplacedByAnotherKindAfterActivationIsNotRead)
{
    const CProperty_Float fast(1000.0f);
    Brain->SetProperty(DesiredSpeed, &fast);
    Start({{0, 500, 0}}, false);
    const CProperty_String text(CString("quick"));
    // The kind changes from float to string between activation and the step, so the speed must be
    // checked at each read; the step falls back to 150.
    Brain->SetProperty(DesiredSpeed, &text);
    Step();
    ExpectNear(Physics->GetDesiredVelocity(), C3DVector(0, 150, 0), 1e-3f);
}

TEST_F(FollowPathTest, VisitingModeTakesEveryPointInTurnThenCompletesThroughTheBrain)
{
    const std::vector<C3DVector> path = {{100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
    // Handed to the brain and not to the fixture's Goal, so nothing here deletes it.
    auto* goal = new CAIGoal_FollowPath(path);
    goal->SetSlidingMode(false);
    goal->SetOwner(Brain);
    Brain->SetGoal(goal);
    for (size_t i = 0; i < path.size(); ++i)
    {
        Brain->Update(0.1f);
        ASSERT_EQ(Brain->GetCurrentGoal(), goal);
        EXPECT_EQ(goal->GetStatus(), EAIGoalStatus::Active);
        EXPECT_EQ(goal->GetPathIndex(), i);
        ExpectNear(goal->GetTarget(), path[i]);
        // Five units from the point is inside the reach of 7.5, so the next brain update moves on
        // to the following point, or completes after the last.
        Owner->SetPosition(path[i] + C3DVector(5.0f, 0.0f, 0.0f));
    }
    Brain->Update(0.1f);
    EXPECT_EQ(goal->GetStatus(), EAIGoalStatus::Completed);
}

TEST_F(FollowPathTest, SlidingAdvancesFiftyAFrameWhileClearWhereverTheOwnerIs)
{
    OpenPathData();
    Start({{0, 0, 0}, {120, 0, 0}, {120, 100, 0}}, true);
    // One row per step: the target used in that step, then the index and slide distance left for
    // the next one. In the third row 100 + 50 passes the first segment's length of 120, so the
    // index moves on and the slide restarts at 0. In the fifth the slide equals the second
    // segment's length of 100 and stays on it.
    struct Frame
    {
        C3DVector Target;
        unsigned int Index;
        float Slide;
    } const frames[] = {
        {{0, 0, 0}, 0, 50},      {{50, 0, 0}, 0, 100},     {{100, 0, 0}, 1, 0},    {{120, 0, 0}, 1, 50},
        {{120, 50, 0}, 1, 100},  {{120, 100, 0}, 2, 0},    {{120, 100, 0}, 2, 0},
    };
    for (const Frame& f : frames)
    {
        EXPECT_EQ(Step(), EAIGoalStatus::Active);
        ExpectNear(Goal->GetTarget(), f.Target);
        EXPECT_EQ(Goal->GetPathIndex(), f.Index);
        EXPECT_EQ(Goal->GetSlideDistance(), f.Slide);
    }
    // Until now the owner has not moved, so the sliding didn't depend on arrival. Five units from
    // the last point is close enough to complete.
    Owner->SetPosition(C3DVector(120, 95, 0));
    EXPECT_EQ(Step(), EAIGoalStatus::Completed);
}

TEST_F(FollowPathTest, SlidingCompletesNearTheLastPointNotAtTheCandidateShortOfIt)
{
    OpenPathData();
    Start({{0, 0, 0}, {60, 0, 0}}, true);
    // The first step aims at (0, 0, 0) and leaves a slide of 50. The second aims at (50, 0, 0),
    // and the next slide of 100 passes the 60 long segment, which moves the index to the last
    // point.
    Step();
    Step();
    EXPECT_EQ(Goal->GetPathIndex(), 1u);
    // The last candidate was (50, 0, 0); standing there is still 10 short.
    Owner->SetPosition(C3DVector(50, 0, 0));
    EXPECT_EQ(Step(), EAIGoalStatus::Active);
    ExpectNear(Goal->GetTarget(), C3DVector(60, 0, 0));
    Owner->SetPosition(C3DVector(55, 0, 0));
    EXPECT_EQ(Step(), EAIGoalStatus::Completed);
}

TEST_F(FollowPathTest, ASlidingTargetBehindAWallWaitsUntilTheOwnerCanSeeIt)
{
    // Across the second segment at y 140, facing the owner's start.
    Build.Wall(60, 140, 140, 140, 0, -1);
    OpenPathData();
    Start({{0, 0, 0}, {100, 0, 0}, {100, 400, 0}}, true);
    // Three steps use up the first segment with targets at 0, 50 and 100. The next three aim at
    // (100, 0), (100, 50) and (100, 100), leaving a slide of 150 whose candidate lies behind the
    // wall at y 140.
    for (int i = 0; i < 6; ++i)
        Step();
    ExpectNear(Goal->GetTarget(), C3DVector(100, 100, 0));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Step(), EAIGoalStatus::Active);
        ExpectNear(Goal->GetTarget(), C3DVector(100, 100, 0));
        // The slide is kept while the view is blocked, so the same candidate is tried again every
        // frame.
        EXPECT_EQ(Goal->GetSlideDistance(), 150.0f);
    }
    // From beyond it the wall faces away, so the cast is one-sided and clear.
    Owner->SetPosition(C3DVector(100, 400, 0));
    Step();
    ExpectNear(Goal->GetTarget(), C3DVector(100, 150, 0));
}

TEST_F(FollowPathTest, SlidingWithoutPathDataWaitsAtTheFirstPoint)
{
    Start({{0, 200, 0}, {300, 200, 0}}, true);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Step(), EAIGoalStatus::Active);
    // Without path data no candidate counts as visible, so neither target, index nor slide moves,
    // yet the owner is still sent toward the first point.
    ExpectNear(Goal->GetTarget(), C3DVector(0, 200, 0));
    EXPECT_EQ(Goal->GetPathIndex(), 0u);
    EXPECT_EQ(Goal->GetSlideDistance(), 0.0f);
    ExpectNear(Physics->GetDesiredVelocity(), C3DVector(0, 150, 0), 1e-3f);
}

TEST_F(FollowPathTest, TheGotoModifiersShiftedTargetAndSpeedHoldIntoTheNextArrivalTest)
{
    auto* modifier = new CShiftingGotoModifier;
    Brain->GotoModifier = modifier;
    Start({{100, 0, 0}, {100, 500, 0}}, false);
    Step();
    // The modifier gets only the current target, not the whole route.
    ASSERT_EQ(modifier->SeenPath.size(), 1u);
    ExpectNear(modifier->SeenPath[0], C3DVector(100, 0, 0));
    EXPECT_EQ(modifier->SeenSpeed, 150.0f);
    ExpectNear(Goal->GetTarget(), C3DVector(120, 0, 0));
    // The modifier's 40 replaces the goal's 150 for the velocity.
    ExpectNear(Physics->GetDesiredVelocity(), C3DVector(40, 0, 0), 1e-3f);

    // On the original point, 20 from the shifted one: not there yet.
    Owner->SetPosition(C3DVector(100, 0, 0));
    Step();
    EXPECT_EQ(Goal->GetPathIndex(), 0u);
    // This is 2 short of the shifted target, which is the reach that the modifier's speed of 40
    // gives (40 / 20).
    Owner->SetPosition(C3DVector(118, 0, 0));
    Step();
    EXPECT_EQ(Goal->GetPathIndex(), 1u);
}

TEST_F(FollowPathTest, AOnePointPathCompletesWhenCloseInEitherMode)
{
    // The single point is both first and last, so sliding completes here even though no path data
    // was set.
    for (bool sliding : {false, true})
    {
        Start({{200, 0, 0}}, sliding);
        EXPECT_EQ(Step(), EAIGoalStatus::Active) << sliding;
        ExpectNear(Goal->GetTarget(), C3DVector(200, 0, 0));
        Owner->SetPosition(C3DVector(195, 0, 0));
        EXPECT_EQ(Step(), EAIGoalStatus::Completed) << sliding;
        // Back to the origin, so the next mode starts out of reach again.
        Owner->SetPosition(C3DVector());
    }
}

TEST_F(FollowPathTest, AGoalMadeByNameHasNoPathSlidesAndCompletesWithoutMoving)
{
    std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName(CString("CAIGoal_FollowPath")));
    auto* goal = dynamic_cast<CAIGoal_FollowPath*>(made.get());
    ASSERT_NE(goal, nullptr);
    EXPECT_TRUE(goal->GetPath().empty());
    EXPECT_TRUE(goal->IsSlidingMode());
    // A recognisable velocity, to show that a goal without a path leaves the physics component
    // untouched.
    Physics->SetVelocity(C3DVector(1, 2, 3));
    goal->SetOwner(Brain);
    goal->OnActivate();
    // An empty path is finished on activation, and a later update must keep that result without
    // reading a point.
    EXPECT_EQ(goal->GetStatus(), EAIGoalStatus::Completed);
    EXPECT_EQ(goal->Update(0.1f), EAIGoalStatus::Completed);
    ExpectNear(Physics->GetDesiredVelocity(), C3DVector(1, 2, 3));
    EXPECT_FALSE(Physics->GetHasTargetRotation());
}

TEST_F(FollowPathTest, WithoutABodyTheGoalFailsAndWithoutABrainActivationReportsIt)
{
    // Done before activation, so the goal never finds a body to move and its step fails.
    Owner->RemoveObjectComponent(*Physics, true);
    Start({{100, 0, 0}}, true);
    EXPECT_EQ(Step(), EAIGoalStatus::Failed);

    Goal.reset(new CAIGoal_FollowPath(std::vector<C3DVector>{{100, 0, 0}}));
    // SetOwner was left out on purpose. The missing brain is reported on stdout, and a later
    // update must still return a failure.
    const std::string output = CaptureStdoutOf([&] { Goal->OnActivate(); });
    EXPECT_NE(output.find("Assert! Brain failed"), std::string::npos) << output;
    EXPECT_EQ(Step(), EAIGoalStatus::Failed);
}
