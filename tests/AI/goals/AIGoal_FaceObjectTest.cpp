// Face-object goal: answers with the idle goal's record, stops the owner once when asked, turns it toward its object
// every frame and completes once the object is gone.

#include "framework/AI/goals/AIGoal_FaceObject.h"

#include "IdleGoalSupport.h"
#include "framework/AI/goals/AIGoal_Idle.h"
#include "framework/core/ClassManager.h"
#include "framework/math/Quaternion.h"

namespace
{
using FaceObjectTest = IdleGoalTest;

// Reads the rotation that a face-object goal asks of the physics component and turns it into a
// direction that is easy to compare. The tests activate a goal, step it with Update while the
// object or the velocity changes, and check the result through this direction. Stopping belongs to
// activation and turning belongs to Update, so the order of the two calls matters.
C3DVector Facing(const CObjectComponent_Physics& physics)
{
    // Rotates the +x axis, so facing an object at (0, 30, 0) reads as Y near 1 and facing one at
    // (-30, 0, 0) as X near -1.
    return physics.GetTargetRotation().RotateVector(C3DVector(1, 0, 0));
}
} // namespace

TEST_F(FaceObjectTest, MadeByItsOwnNameItReportsTheIdleRecordAndWithoutObjectCompletes)
{
    CObjectBase* made = CClass::GetClassManager()->CreateClassFromName(CString("CAIGoal_FaceObject"));
    auto* goal = dynamic_cast<CAIGoal_FaceObject*>(made);
    ASSERT_NE(goal, nullptr);
    Own(goal);
    // The class record can't tell this goal from an idle goal; telling them apart takes a
    // dynamic_cast, as above. The next line asks the same through a const pointer.
    EXPECT_EQ(&goal->GetClass(), &Class_CAIGoal_Idle);
    EXPECT_EQ(&static_cast<const CAIGoal_FaceObject*>(goal)->GetClass(), &Class_CAIGoal_Idle);
    EXPECT_FALSE(goal->StopMoving);
    goal->OnActivate();
    EXPECT_EQ(goal->Update(0.1f), EAIGoalStatus::Completed);
    EXPECT_FALSE(Physics->GetHasTargetRotation());
}

TEST_F(FaceObjectTest, TurnsTowardItsObjectEachFrameAndCompletesKeepingTheLastTurnOnceItIsGone)
{
    CWorldObject* object = NewObject("target");
    object->SetPosition(C3DVector(0, 30, 0));
    Physics->SetVelocity(C3DVector(7, 0, 0));
    auto& goal = Own(new CAIGoal_FaceObject(object, true));
    goal.OnActivate();
    EXPECT_EQ(Physics->GetDesiredVelocity().X, 0.0f);
    // Activation alone doesn't make the goal active; the first update does.
    EXPECT_EQ(goal.GetStatus(), EAIGoalStatus::Inactive);
    EXPECT_EQ(goal.Update(0.1f), EAIGoalStatus::Active);
    EXPECT_NEAR(Facing(*Physics).Y, 1.0f, 1e-4f);

    object->SetPosition(C3DVector(-30, 0, 0));
    // A fresh velocity after activation must survive the next update, which shows that the stop
    // happens once and not every frame.
    Physics->SetVelocity(C3DVector(7, 0, 0));
    EXPECT_EQ(goal.Update(0.1f), EAIGoalStatus::Active);
    EXPECT_NEAR(Facing(*Physics).X, -1.0f, 1e-4f);
    EXPECT_EQ(Physics->GetDesiredVelocity().X, 7.0f);

    // The goal still refers to the object here, so its next update has to notice that it is gone
    // before using its position.
    TheWorld->RemoveObject(*object, true, false);
    EXPECT_EQ(goal.Update(0.1f), EAIGoalStatus::Completed);
    EXPECT_NEAR(Facing(*Physics).X, -1.0f, 1e-4f);
}

TEST_F(FaceObjectTest, AnOwnerWithoutPhysicsIsLeftAlone)
{
    CWorldObject* bare = NewObject("bare");
    auto* brain = Attach(*bare, new CObjectComponent_AIBrain(IdleGoalName("brain")));
    CWorldObject* object = NewObject("target");
    Goal.reset(new CAIGoal_FaceObject(object, true));
    // Bound to the bare object's brain by hand, as the fixture's own owner has physics.
    Goal->SetOwner(brain);
    Goal->OnActivate();
    EXPECT_EQ(Goal->Update(0.1f), EAIGoalStatus::Active);
}
