// The AI car's backup: the evaluator asks for it while a car presses on against something solid, or up ground steeper
// than it climbs from rest, without getting anywhere, holds a started backup for three seconds of game time, and the goal drives the car straight back.

#include "components/PhysicsBodySupport.h"

#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "Components/AIGoalEvaluator_VehicleBackup.h"
#include "Components/AIGoal_VehicleBackup.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_HeightmapPhysics.h"
#include "framework/core/ClassManager.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "support/VectorNear.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const BackupCarXml = "<c><Primitives><Box><Size x='100' y='60' z='40'/></Box></Primitives></c>";

class VehicleBackupTest : public PhysicsBodyTest
{
protected:
    void SetUp() override
    {
        PhysicsBodyTest::SetUp();
        // Far apart in the air, so nothing touches anything unless a test says so.
        Car = Body<CObjectComponent_WheeledVehiclePhysics>(BackupCarXml, C3DVector(0, 0, 50000), "car",
                                                           CQuaternion(CEulerRotation(PI / 2.0f, 0.0f, 0.0f)));
        Brain = Attach(*Car->GetOwner(), new CObjectComponent_AIBrain(Named("brain")));
        Wall = Body<CObjectComponent_Physics>(BoxXml(C3DVector(100, 100, 100)), C3DVector(3000, 0, 0), "wall");
        Gate = Body<CObjectComponent_Physics>(BoxXml(C3DVector(100, 100, 100)), C3DVector(6000, 0, 0), "gate");
        Gate->GetPhysicsElement()->SetFlag(CPhysicsElementBase::Flag_Blocking, false);
        Terrain = Body<CObjectComponent_HeightmapPhysics>("<c/>", C3DVector(-3000, 0, 0), "terrain");
        ASSERT_NE(Terrain->GetPhysicsElement(), nullptr);
        ASSERT_TRUE(Terrain->GetPhysicsElement()->IsBlocking());
        Game->GameTime = 100.0;
    }

    // Five steps in the air at the throttle, moving sideways-free along the heading at the speed: the averages of
    // the last five steps become the throttle and the speed.
    void Drive(float throttle, float speed)
    {
        for (int i = 0; i < 5; ++i)
        {
            Car->SetThrottle(throttle);
            Car->SetCurrentVelocity(Car->GetOwner()->GetRotation().ForwardVector() * speed);
            Car->Update(0.02f);
        }
    }
    // The car's touches become exactly these.
    void Touch(std::initializer_list<CObjectComponent_Physics*> others)
    {
        for (CObjectComponent_Physics* other : {Wall, Gate, static_cast<CObjectComponent_Physics*>(Terrain)})
            Car->NotifyTouchEnd(*other);
        for (CObjectComponent_Physics* other : others)
            Car->CObjectComponent_Physics::OnCollision(*other, C3DVector(-1, 0, 0));
    }
    CObjectComponent_WheeledVehiclePhysics* Car = nullptr;
    CObjectComponent_AIBrain* Brain = nullptr;
    CObjectComponent_Physics* Wall = nullptr;
    CObjectComponent_Physics* Gate = nullptr;
    CObjectComponent_HeightmapPhysics* Terrain = nullptr;
    CAIGoalEvaluator_VehicleBackup Evaluator{Named("backup")};
};
} // namespace

TEST_F(VehicleBackupTest, ACarPressingOnWhileTouchingSomethingSolidBacksUp)
{
    Drive(1.0f, 2.0f);
    ASSERT_FLOAT_EQ(Car->GetAverageThrottle(), 1.0f);
    ASSERT_NEAR(Car->GetAverageSpeed(), 2.0f, 1e-3f);
    const struct
    {
        const char* Name;
        std::vector<CObjectComponent_Physics*> Touching;
        float Answer;
    } cases[] = {
        {"wall", {Wall}, 1.0f},
        {"terrain only", {Terrain}, 0.0f},
        {"a gate that blocks nothing", {Gate}, 0.0f},
        {"terrain and wall", {Terrain, Wall}, 1.0f},
        {"nothing", {}, 0.0f},
    };
    for (const auto& c : cases)
    {
        Touch({});
        for (CObjectComponent_Physics* other : c.Touching)
            Car->CObjectComponent_Physics::OnCollision(*other, C3DVector(-1, 0, 0));
        EXPECT_EQ(Evaluator.Evaluate(*Brain), c.Answer) << c.Name;
    }
}

TEST_F(VehicleBackupTest, ACarPressingOnUpGroundTooSteepForItBacksUp)
{
    // Ground under the car rising along X by the slope (falling when it is negative).
    CSmartPointer<CResourceObject_Heightmap> heightmap(new CResourceObject_Heightmap(CString("slope")));
    heightmap->Resize(11, 11);
    heightmap->SetHorizontalScale(100.0f);
    heightmap->SetVerticalScale(1.0f);
    auto* hill = Body<CObjectComponent_HeightmapPhysics>("<c/>", C3DVector(-500, -500, 0), "hill");
    hill->SetHeightmapResource(heightmap.Get());
    Drive(1.0f, 2.0f);
    for (const float slope : {0.0f, 0.05f, 0.15f, 0.5f, -0.5f})
    {
        for (unsigned int j = 0; j < 11; ++j)
            for (unsigned int i = 0; i < 11; ++i)
                heightmap->SetHeight(i, j, std::fabs(slope) * 100.0f * static_cast<float>(slope < 0.0f ? 10 - i : i));
        Touch({});
        Car->CObjectComponent_Physics::OnCollision(*hill, C3DVector(0, 0, 1));
        EXPECT_EQ(Evaluator.Evaluate(*Brain), std::fabs(slope) > CAIGoalEvaluator_VehicleBackup::StuckSlope ? 1.0f : 0.0f)
            << slope;
    }
    Car->NotifyTouchEnd(*hill);
}

TEST_F(VehicleBackupTest, OnlyASlowCarUnderPowerIsStuck)
{
    const struct
    {
        float Throttle;
        float Speed;
        float Answer;
    } cases[] = {
        {1.0f, 2.0f, 1.0f},  {-1.0f, 2.0f, 1.0f}, // reversing into an obstacle is stuck too
        {0.7f, 2.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 5.5f, 0.0f}, {1.0f, -6.0f, 0.0f}, {1.0f, 4.5f, 1.0f},
    };
    for (const auto& c : cases)
    {
        Drive(c.Throttle, c.Speed);
        Touch({Wall});
        EXPECT_EQ(Evaluator.Evaluate(*Brain), c.Answer) << c.Throttle << " at " << c.Speed;
    }
}

TEST_F(VehicleBackupTest, ACarHeldBeforeTheStartNeverBacksUp)
{
    Car->EnableMovement(false);
    Drive(1.0f, 2.0f);
    Touch({Wall});
    EXPECT_EQ(Evaluator.Evaluate(*Brain), 0.0f);
    // Nor does a brain without a car.
    CWorldObject* walker = NewObject("walker");
    auto* brain = Attach(*walker, new CObjectComponent_AIBrain(Named("walkerbrain")));
    EXPECT_EQ(Evaluator.Evaluate(*brain), 0.0f);
}

TEST_F(VehicleBackupTest, AStartedBackupHoldsForThreeSecondsOfGameTime)
{
    Drive(1.0f, 2.0f);
    Touch({Wall});
    ASSERT_EQ(Evaluator.Evaluate(*Brain), 1.0f);
    std::unique_ptr<CAIGoalBase> goal(Evaluator.CreateGoal(*Brain));
    ASSERT_NE(dynamic_cast<CAIGoal_VehicleBackup*>(goal.get()), nullptr);
    EXPECT_EQ(Evaluator.GetLastBackupTime(), 100.0);

    // Free at once, yet held for three seconds; then a car backing away faster than 5 is free.
    Touch({});
    Drive(-1.0f, -20.0f);
    Game->GameTime = 102.99;
    EXPECT_EQ(Evaluator.Evaluate(*Brain), 1.0f);
    Game->GameTime = 103.0;
    EXPECT_EQ(Evaluator.Evaluate(*Brain), 0.0f);
    // Even a held car backs up while its backup lasts.
    Game->GameTime = 101.0;
    Car->EnableMovement(false);
    EXPECT_EQ(Evaluator.Evaluate(*Brain), 1.0f);
}

TEST_F(VehicleBackupTest, ANewEvaluatorAtTheStartOfTheGameDoesNotBackUp)
{
    // Game time starts at 0; no backup has started yet.
    Game->GameTime = 0.0;
    Drive(0.0f, 0.0f);
    EXPECT_EQ(Evaluator.Evaluate(*Brain), 0.0f);
}

TEST_F(VehicleBackupTest, TheGoalDrivesTheCarBackAlongItsFlatHeadingWithStraightWheels)
{
    CAIGoal_VehicleBackup goal(Named("goal"));
    goal.SetOwner(Brain);
    EXPECT_TRUE(goal.IsRunnable());
    // Heading +Y, nose tilted up: back along -Y at 50.
    Car->GetOwner()->SetRotation(CQuaternion(CEulerRotation(PI / 2.0f, -0.5f, 0.0f)));
    Car->SetThrottle(1.0f);
    Car->SetSteering(0.7f);
    EXPECT_EQ(goal.Update(0.1f), EAIGoalStatus::Active);
    EXPECT_NEAR(Car->GetDesiredVelocity().X, 0.0f, 1e-3f);
    EXPECT_NEAR(Car->GetDesiredVelocity().Y, -50.0f, 1e-3f);
    EXPECT_FALSE(Car->IsThrottleSet());
    EXPECT_EQ(Car->GetSteering(), 0.0f);

    // Without a car it only stays active.
    CWorldObject* walker = NewObject("walker");
    auto* brain = Attach(*walker, new CObjectComponent_AIBrain(Named("walkerbrain")));
    CAIGoal_VehicleBackup idle(Named("idle"));
    idle.SetOwner(brain);
    EXPECT_EQ(idle.Update(0.1f), EAIGoalStatus::Active);
}

TEST_F(VehicleBackupTest, TheBrainRunsTheBackupForAStuckCar)
{
    Brain->SetEvaluator(0, new CAIGoalEvaluator_VehicleBackup(Named("stuck")));
    Drive(1.0f, 0.0f);
    Touch({Wall});
    Brain->Update(0.02f);
    ASSERT_NE(dynamic_cast<CAIGoal_VehicleBackup*>(Brain->GetCurrentGoal()), nullptr);
    EXPECT_NEAR(Car->GetDesiredVelocity().Y, -50.0f, 1e-3f);
}

TEST(VehicleBackupClasses, AreMadeByNameAndNamedFromTheObjectBaseCounter)
{
    for (const char* name : {"CAIGoal_VehicleBackup", "CAIGoalEvaluator_VehicleBackup"})
    {
        std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName(name));
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->GetClass().GetName(), name);
        EXPECT_EQ(std::string(made->GetName().GetString().c_str()).rfind("CObjectBase_", 0), 0u)
            << made->GetName().GetString().c_str();
    }
    EXPECT_EQ(Class_CAIGoal_VehicleBackup.GetParent(), &Class_CAIGoalBase);
    EXPECT_EQ(Class_CAIGoalEvaluator_VehicleBackup.GetParent(), &Class_CAIGoalEvaluatorBase);
}
