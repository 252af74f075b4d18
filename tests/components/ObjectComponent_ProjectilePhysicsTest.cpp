// The projectile mover: straight along the nose at the speed of its velocity, a yaw turn limited per second, and one
// line query a frame whose first accepted hit stops it (when blocking) and is the only one reported. The projectile
// component gives an owner without one this mover and listens to it.

#include "components/PhysicsBodySupport.h"

#include "framework/components/ObjectComponent_Projectile.h"
#include "framework/components/ObjectComponent_ProjectilePhysics.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/core/WorldObject.h"
#include "framework/datastructures/ObjectSpatialPartitionBase.h"
#include "framework/math/EulerRotation.h"
#include "framework/memory/MemScratchPad.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const char* const DartXml = "<c><Primitives><Box x='1' y='1' z='1'/></Primitives></c>";

class ProjectilePhysicsTest : public PhysicsBodyTest
{
protected:
    CObjectComponent_ProjectilePhysics* Dart(const CEulerRotation& facing = CEulerRotation())
    {
        return Body<CObjectComponent_ProjectilePhysics>(DartXml, C3DVector(), "dart", CQuaternion(facing));
    }
    static C3DVector At(const CObjectComponent_Physics& physics) { return physics.GetOwner()->GetPosition(); }
    static CEulerRotation Facing(const CObjectComponent_Physics& physics)
    {
        return physics.GetOwner()->GetRotation().ToEuler();
    }
};

// Notes each blocking impact it is told of.
class CRecordingProjectile : public CObjectComponent_Projectile
{
public:
    CRecordingProjectile() : CObjectComponent_Projectile(CIndexedString("projectile", CIndexedString::NoNumber)) {}
    std::vector<std::string> Impacts;

protected:
    void OnImpact(CObjectComponent_Physics& other) override
    {
        Impacts.push_back(other.GetOwner()->GetName().GetString().c_str());
    }
};

} // namespace

TEST_F(ProjectilePhysicsTest, FliesAlongItsNoseAtTheSpeedOfItsVelocity)
{
    auto* dart = Dart();
    // Sideways: turned onto the nose at once, the speed kept.
    dart->SetVelocity(C3DVector(0, 100, 0));
    dart->Update(0.1f);
    ExpectNear(At(*dart), C3DVector(10, 0, 0), 1e-3f);
    ExpectNear(dart->GetDesiredVelocity(), C3DVector(100, 0, 0), 1e-3f);
    ExpectNear(dart->GetCurrentVelocity(), C3DVector(100, 0, 0), 1e-3f);
    ExpectNear(dart->GetPreviousPosition(), C3DVector(), 1e-3f);
    EXPECT_NEAR(Facing(*dart).Yaw, 0.0f, 1e-5f);

    // A frame of no time moves nothing and keeps the last speed, rather than dividing by zero.
    dart->Update(0.0f);
    ExpectNear(At(*dart), C3DVector(10, 0, 0), 1e-3f);
    ExpectNear(dart->GetCurrentVelocity(), C3DVector(100, 0, 0), 1e-3f);

    // A pitched and rolled nose: along the full forward vector; pitch and roll stay.
    const CEulerRotation tilted(0.5f, 0.3f, 0.2f);
    auto* climber = Dart(tilted);
    climber->SetVelocity(C3DVector(50, 0, 0));
    climber->Update(0.2f);
    ExpectNear(At(*climber), tilted.ForwardVector() * 10.0f, 1e-3f);
    EXPECT_NEAR(Facing(*climber).Pitch, 0.3f, 1e-4f);
    EXPECT_NEAR(Facing(*climber).Roll, 0.2f, 1e-4f);

    // No speed: it stays.
    auto* idle = Dart();
    idle->Update(0.1f);
    ExpectNear(At(*idle), C3DVector(), 1e-3f);
}

TEST_F(ProjectilePhysicsTest, TurnsItsYawTowardTheTargetByAtMostTheRotationSpeed)
{
    auto* dart = Dart(CEulerRotation(0.0f, 0.2f, 0.1f));
    ASSERT_FLOAT_EQ(dart->GetRotationSpeed(), 20.0f);
    // 3.5 rad counter-clockwise is the shorter way clockwise: a step of 20 x 0.05 = 1 rad that way.
    dart->TurnTowardRotation(CQuaternion(CEulerRotation(3.5f, 0.0f, 0.0f)));
    dart->Update(0.05f);
    EXPECT_NEAR(Facing(*dart).Yaw, -1.0f, 1e-4f);
    // 0.6 away is within one step: reached.
    dart->TurnTowardRotation(CQuaternion(CEulerRotation(-0.4f, 0.9f, 0.9f)));
    dart->Update(0.05f);
    EXPECT_NEAR(Facing(*dart).Yaw, -0.4f, 1e-4f);
    EXPECT_NEAR(Facing(*dart).Pitch, 0.2f, 1e-4f);
    EXPECT_NEAR(Facing(*dart).Roll, 0.1f, 1e-4f);
}

TEST_F(ProjectilePhysicsTest, TheFirstAcceptedHitStopsItWhenBlockingAndIsTheOnlyOneReported)
{
    // Its own element never joins the physics world.
    auto* dart = Dart();
    {
        CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
        const unsigned int marker = pad.GetMarker();
        {
            CSpatialSearchResults<CPhysicsElementBase> all(pad);
            CollisionWorld()->GetAllElements(all);
            for (const auto& found : all.Results)
                EXPECT_NE(found.Element->GetOwnerComponent(), dart);
        }
        pad.PopFromMarker(marker);
    }

    auto* wall = Body<CObjectComponent_Physics>(Solid(C3DVector(25, -5, -5), C3DVector(30, 5, 5)), C3DVector(), "wall");
    CPhysicsRecordingListener heard;
    dart->RegisterEventListener(heard);
    // Blocking at a quarter of the way: stopped there, its speed a quarter of its velocity.
    dart->SetVelocity(C3DVector(1000, 0, 0));
    dart->Update(0.1f);
    ExpectNear(At(*dart), C3DVector(25, 0, 0), 1e-3f);
    ExpectNear(dart->GetCurrentVelocity(), C3DVector(250, 0, 0), 1e-3f);
    EXPECT_EQ(heard.Heard, (std::vector<std::string>{"Touch(dart,wall)", "Collision(dart,wall)"}));
    dart->UnregisterEventListener(heard);

    // A touch-only element in front of the wall: it passes both and only the first is reported.
    auto* through = Dart();
    Body<CObjectComponent_Physics>(Solid(C3DVector(10, -5, -5), C3DVector(12, 5, 5), "<Flags blocking='false'/>"),
                                   C3DVector(), "trigger");
    CPhysicsRecordingListener passed;
    through->RegisterEventListener(passed);
    through->SetVelocity(C3DVector(1000, 0, 0));
    through->Update(0.1f);
    ExpectNear(At(*through), C3DVector(100, 0, 0), 1e-3f);
    EXPECT_EQ(passed.Heard, (std::vector<std::string>{"Touch(dart,trigger)", "Collision(dart,trigger)"}));
    through->UnregisterEventListener(passed);
    (void)wall;
}

TEST_F(ProjectilePhysicsTest, HitsOnTheWielderAndTheWeaponsOwnerAreSkipped)
{
    auto* gunner = Body<CObjectComponent_Physics>(Solid(C3DVector(2, -5, -5), C3DVector(4, 5, 5)), C3DVector(), "gunner");
    auto* holder = Body<CObjectComponent_Physics>(Solid(C3DVector(6, -5, -5), C3DVector(8, 5, 5)), C3DVector(), "holder");
    Body<CObjectComponent_Physics>(Solid(C3DVector(50, -5, -5), C3DVector(60, 5, 5)), C3DVector(), "wall");
    auto* weapon = Attach(*gunner->GetOwner(),
                          new CObjectComponent_ProjectileWeapon(CIndexedString("gun", CIndexedString::NoNumber)));
    weapon->SetWielder(holder->GetOwner());

    // The projectile component gives its owner the mover and listens to it; the mover finds it.
    CWorldObject* owner = NewObject("dart");
    auto* projectile = Attach(*owner, new CRecordingProjectile);
    auto* dart = dynamic_cast<CObjectComponent_ProjectilePhysics*>(projectile->GetListenedPhysics());
    ASSERT_NE(dart, nullptr);
    EXPECT_EQ(dart->GetOwner(), owner);
    EXPECT_TRUE(dart->HasEventListener(*projectile));
    EXPECT_EQ(dart->GetProjectileComponent(), projectile);
    projectile->SetFiringWeapon(weapon);

    dart->SetVelocity(C3DVector(1000, 0, 0));
    dart->Update(0.1f);
    ExpectNear(At(*dart), C3DVector(50, 0, 0), 1e-3f);
    EXPECT_EQ(projectile->Impacts, (std::vector<std::string>{"wall"}));

    // Told directly of the wielder, the weapon's owner or a touch-only element, the projectile does nothing.
    auto* trigger = Body<CObjectComponent_Physics>(
        Solid(C3DVector(70, -5, -5), C3DVector(72, 5, 5), "<Flags blocking='false'/>"), C3DVector(), "trigger");
    projectile->OnPhysicsCollision(*dart, *gunner);
    projectile->OnPhysicsCollision(*dart, *holder);
    projectile->OnPhysicsCollision(*dart, *trigger);
    EXPECT_EQ(projectile->Impacts, (std::vector<std::string>{"wall"}));

    // Without the weapon nothing is excluded; the mover outlives the projectile that stopped listening.
    weapon->GetOwner()->RemoveObjectComponent(*weapon, true);
    EXPECT_EQ(projectile->GetFiringWeapon(), nullptr);
    CPhysicsEventListener* listener = projectile;
    owner->RemoveObjectComponent(*projectile, true);
    EXPECT_FALSE(dart->HasEventListener(*listener));
}

TEST_F(ProjectilePhysicsTest, AProjectileSteersTowardItsSeekTarget)
{
    CWorldObject* target = NewObject("target");
    target->SetPosition(C3DVector(0, 100, 0));
    CWorldObject* owner = NewObject("dart");
    auto* projectile = Attach(*owner, new CRecordingProjectile);
    projectile->Update(0.1f);
    EXPECT_FALSE(projectile->GetListenedPhysics()->GetHasTargetRotation());
    projectile->SetTarget(target);
    projectile->Update(0.1f);
    EXPECT_FALSE(projectile->GetListenedPhysics()->GetHasTargetRotation());
    projectile->SeekTarget = true;
    projectile->Update(0.1f);
    ASSERT_TRUE(projectile->GetListenedPhysics()->GetHasTargetRotation());
    EXPECT_NEAR(projectile->GetListenedPhysics()->GetTargetRotation().ToEuler().Yaw, 1.5707963f, 1e-4f);
}
