/*
 * Drives a biped physics component through fixed time steps and checks how it falls, lands, walks,
 * eases, collides and turns. A test builds bodies from short XML strings in the fixture's world,
 * gives the biped a velocity or a force, calls Update and reads back its position, velocity and
 * mode. The expected numbers follow from a gravity of 1000 units per second squared, with the
 * speed changed before the move of the same update. Tests that loop over cases reuse one world, so
 * a case removes its floor and biped before the next one builds its own.
 */
#include "components/PhysicsBodySupport.h"

#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/core/WorldObject.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "framework/network/GameComponent_Network.h"

#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

using BipedPhysics = PhysicsBodyTest;

namespace
{
// A 2 x 2 x 2 box biped with more XML.
std::string Biped(const char* more = "")
{
    // The box reaches 1 unit below its owner's position, so on a floor with its top at z = 0 the
    // biped rests at z = 1. The extra XML goes beside Primitives, inside the same root element.
    return std::string("<c><Primitives><Box x='2' y='2' z='2'/></Primitives>") + more + "</c>";
}

// Position is the low corner of the box, so its top lies at -10 + 10 = 0 and heights in the tests
// count from there.
const char* const Floor = "<c><Primitives><Box><Position x='-500' y='-500' z='-10'/><Size x='1000' y='1000' z='10'/>"
                          "</Box></Primitives></c>";

// Counts the queued actions whose debug text is "Land", skipping empty entries, and checks on the
// way that a landing has priority 200 and leaves movement control alone.
size_t LandingsOf(const CObjectComponent_ActionManager& actions)
{
    size_t count = 0;
    for (const auto& action : actions.GetQueue())
        if (action && action->GetDebugText() == CString("Land"))
        {
            EXPECT_EQ(action->GetPriority(), 200u);
            EXPECT_FALSE(action->HasMovementControl());
            ++count;
        }
    return count;
}
} // namespace

TEST_F(BipedPhysics, AFallGainsSpeedUntilTheGroundStopsItAndALongOneLands)
{
    // With dt 0.04 the biped is airborne from its third update; the gaps make it land after 0.6 s or 0.4 s aloft.
    struct Case
    {
        float Height;
        // The update, counted from 1, that reaches the floor. After n updates the drop is 0.8 * n
        // * (n + 1): from 261 there are 260 units to fall, which 17 updates (244.8) do not cover
        // and 18 (273.6) do. From 136 the 135 units are passed at update 13 (145.6).
        int Updates;
        size_t Landings;
    } const cases[] = {{261.0f, 18, 1u}, {136.0f, 13, 0u}};
    for (const Case& c : cases)
    {
        CWorldObjectBase* floor = Body<CObjectComponent_Physics>(Floor, C3DVector(), "floor")->GetOwner();
        auto* biped = Body<CObjectComponent_BipedPhysics>(Biped(), C3DVector(0, 0, c.Height), "biped");
        auto* actions = new CObjectComponent_ActionManager(CIndexedString(CString("actions"), CIndexedString::NoNumber));
        biped->GetOwner()->AddObjectComponent(*actions, true);
        // The Z checks below hold only while gravity acts along axis 2.
        EXPECT_EQ(biped->GetGravityAxis(), 2);
        // Walking: a biped at rest in mid-air would not fall.
        biped->SetVelocity(C3DVector(10, 0, 0));
        for (int i = 1; i < c.Updates; ++i)
        {
            biped->Update(0.04f);
            ASSERT_FALSE(biped->IsOnGround()) << c.Height << " " << i;
            // Gravity adds 1000 * 0.04 = 40 units per second of downward speed in an update.
            EXPECT_NEAR(biped->GetDesiredVelocity().Z, -40.0f * i, 1e-2f);
        }
        EXPECT_EQ(biped->GetPhysicsMode(), CObjectComponent_BipedPhysics::PhysicsMode_InAir);
        biped->Update(0.04f);
        EXPECT_TRUE(biped->IsOnGround()) << c.Height;
        EXPECT_EQ(biped->GetDesiredVelocity().Z, 0.0f);
        EXPECT_EQ(biped->GetPhysicsMode(), CObjectComponent_BipedPhysics::PhysicsMode_OnGround);
        // Strictly above 1, so the biped stops a little short of touching the floor.
        EXPECT_GT(biped->GetOwner()->GetPosition().Z, 1.0f);
        EXPECT_EQ(LandingsOf(*actions), c.Landings) << c.Height;
        TheWorld->RemoveObject(*floor, true, false);
        TheWorld->RemoveObject(*biped->GetOwner(), true, false);
    }
}

TEST_F(BipedPhysics, WalkingOffALedgeIsAirborneAtOnceUnlessItJustLanded)
{
    struct Case
    {
        float Height;
        int Updates;
        // Updates after the floor is gone in which the mode still reads on the ground; the one
        // after them must turn it to in the air.
        int GroundedAfter;
    } const cases[] = {
        {1.5f, 40, 0}, // stood 2 s
        {30.0f, 0, 2}, // falls until it lands, then 0.05 s and 0.1 s more on the ground
    };
    for (const Case& c : cases)
    {
        CWorldObjectBase* floor = Body<CObjectComponent_Physics>(Floor, C3DVector(), "floor")->GetOwner();
        auto* biped = Body<CObjectComponent_BipedPhysics>(Biped(), C3DVector(0, 0, c.Height), "biped");
        biped->SetVelocity(C3DVector(10, 0, 0));
        for (int i = 0; i < c.Updates; ++i)
            biped->Update(0.05f);
        // From 30 it lands on the fifth update: the drop is 25 after four and 37.5 after five,
        // with 29 to fall. The limit of 100 makes a biped that never lands fail the assertion
        // below instead of looping forever.
        for (int i = 0; i < 100 && !biped->IsOnGround(); ++i)
            biped->Update(0.05f);
        ASSERT_TRUE(biped->IsOnGround());
        ASSERT_EQ(biped->GetPhysicsMode(), CObjectComponent_BipedPhysics::PhysicsMode_OnGround);
        // Taking the floor away stands in for stepping over a ledge.
        TheWorld->RemoveObject(*floor, true, false);
        for (int i = 0; i < c.GroundedAfter; ++i)
        {
            biped->Update(0.05f);
            EXPECT_EQ(biped->GetPhysicsMode(), CObjectComponent_BipedPhysics::PhysicsMode_OnGround) << i;
        }
        biped->Update(0.05f);
        EXPECT_EQ(biped->GetPhysicsMode(), CObjectComponent_BipedPhysics::PhysicsMode_InAir) << c.Height;
        TheWorld->RemoveObject(*biped->GetOwner(), true, false);
    }
}

TEST_F(BipedPhysics, SteeredOnAFloorItWalksWhetherItRestsExactlyOnItOrLanded)
{
    // Moves are whole centimetres, so a biped often stands exactly on the floor: its sweep then starts in contact and
    // knows no face, only the reverse of its move.
    struct Case
    {
        const char* Name;
        float Height;
    } const cases[] = {{"resting exactly on the floor", 1.0f}, {"landed from a fall", 30.0f}};
    for (const Case& c : cases)
    {
        CWorldObjectBase* floor = Body<CObjectComponent_Physics>(Floor, C3DVector(), "floor")->GetOwner();
        auto* biped = Body<CObjectComponent_BipedPhysics>(Biped(), C3DVector(0, 0, c.Height), "biped");
        // Walking, the one in mid-air falls: at rest it would stay there.
        if (c.Height > 1.0f)
        {
            biped->SetVelocity(C3DVector(10, 0, 0));
            for (int i = 0; i < 100 && !biped->IsOnGround(); ++i)
                biped->Update(0.05f);
            ASSERT_TRUE(biped->IsOnGround()) << c.Name;
        }
        const C3DVector start = biped->GetOwner()->GetPosition();
        float lowest = start.Z;
        float highest = start.Z;
        for (int i = 0; i < 60; ++i)
        {
            // The zero Z keeps any falling speed as it is, because outside a client SetVelocity
            // adds along the gravity axis and replaces only the other two.
            biped->SetVelocity(C3DVector(100, 0, 0));
            biped->Update(0.05f);
            // Tracked after every update, so sinking or hopping in the middle of the walk shows
            // even if the last height is right.
            lowest = std::min(lowest, biped->GetOwner()->GetPosition().Z);
            highest = std::max(highest, biped->GetOwner()->GetPosition().Z);
        }
        // Three seconds at the walk speed, less the first few updates' easing from rest.
        EXPECT_GT(biped->GetOwner()->GetPosition().X - start.X, 280.0f) << c.Name;
        EXPECT_GE(lowest, 1.0f - 0.011f) << c.Name;
        EXPECT_LE(highest, start.Z + 3.0f) << c.Name;
        TheWorld->RemoveObject(*floor, true, false);
        TheWorld->RemoveObject(*biped->GetOwner(), true, false);
    }
}

TEST_F(BipedPhysics, DirectModeEasesBySpeedStepsOfTheAccelerationAlone)
{
    auto* biped = Body<CObjectComponent_BipedPhysics>(
        Biped("<Flags AffectedByGravity='false'/><MovementSpeed acceleration='20' deceleration='1000'/>"
              "<Velocity x='100'/>"));
    // The speed drops by the plain acceleration value of 20 per update, not by 20 * 0.1 = 2. The
    // deceleration of 1000 plays no part, or the first update would already stop it.
    for (float expected : {80.0f, 60.0f, 40.0f})
    {
        biped->Update(0.1f);
        EXPECT_NEAR(biped->GetCurrentVelocity().X, expected, 1e-3f);
        EXPECT_NEAR(biped->GetCurrentVelocity().Y, 0.0f, 1e-6f);
    }
    // Its own element, always inside the swept box, never stops it.
    EXPECT_NEAR(biped->GetOwner()->GetPosition().X, 18.0f, 0.011f);
}

TEST_F(BipedPhysics, ItsOwnersOtherBodiesDoStopIt)
{
    auto* biped = Body<CObjectComponent_BipedPhysics>(
        Biped("<Flags AffectedByGravity='false'/><MovementSpeed acceleration='1000'/>"));
    auto* wall = new CObjectComponent_Physics(CIndexedString(CString("wall"), CIndexedString::NoNumber));
    CaptureStdoutOf([&] {
        wall->ReadFromXML(*ComponentWorldTest::Parse(
            "<c><Primitives><Box><Position x='10' y='-100' z='-100'/><Size x='10' y='200' z='200'/></Box>"
            "</Primitives></c>"));
    });
    wall->SetIsDefault(false);
    // The wall joins the biped's own owner, so being on the same object must not exempt it from
    // the sweep; only the biped's own element is passed over.
    biped->GetOwner()->AddObjectComponent(*wall, true);
    // The acceleration of 1000 lets it reach 400 in one update, a move of 40 units that would
    // carry it through the wall at x = 10 to 20.
    biped->SetVelocity(C3DVector(400, 0, 0));
    biped->Update(0.1f);
    // The sweep uses half the diagonal of the 2 x 2 footprint, about 1.414, so contact comes near
    // x = 8.586 and not at 9, where the box face itself would touch.
    EXPECT_LT(biped->GetOwner()->GetPosition().X, 10.0f - 1.4f);
    EXPECT_EQ(biped->GetNumTouchingComponents(), 1u);
    EXPECT_TRUE(biped->IsTouching(*wall));
}

TEST_F(BipedPhysics, StartingInsideASolidElementIsLoggedAsSuspicious)
{
    Body<CObjectComponent_Physics>(Floor, C3DVector(), "floor");
    // At z = 0.5 the underside of the box is at -0.5, half a unit inside the floor, before the
    // first move.
    auto* biped = Body<CObjectComponent_BipedPhysics>(Biped(), C3DVector(0, 0, 0.5f), "biped");
    biped->SetVelocity(C3DVector(10, 0, 0));
    const std::string out = CaptureStdoutOf([&] { biped->Update(0.1f); });
    EXPECT_NE(out.find("Suspicious collision\n"), std::string::npos) << out;
}

TEST_F(BipedPhysics, SetVelocityAddsAlongGravityOnAHostAndReplacesAllOnAClient)
{
    auto* biped = Body<CObjectComponent_BipedPhysics>(Biped());
    biped->SetVelocity(C3DVector(1, 2, 500));
    biped->SetVelocity(C3DVector(3, 4, 500));
    // X and Y come from the second call alone, while Z is the sum 500 + 500.
    EXPECT_EQ(biped->GetDesiredVelocity(), C3DVector(3, 4, 1000));

    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    ASSERT_NE(network, nullptr);
    network->SetNetworkMode(CGameComponent_Network::NetworkMode_Client);
    biped->SetVelocity(C3DVector(5, 6, 500));
    // Adding would have given 1500 along Z.
    EXPECT_EQ(biped->GetDesiredVelocity(), C3DVector(5, 6, 500));
    // The network system is reached through a static accessor, so the mode is put back before the
    // test ends.
    network->SetNetworkMode(CGameComponent_Network::NetworkMode_None);
}

TEST_F(BipedPhysics, TurnsOnlyAboutItsVerticalAxisAndSweepsTheBoxDiagonal)
{
    auto* biped = Body<CObjectComponent_BipedPhysics>(
        "<c><Primitives><Box><Position x='-20' y='-15' z='0'/><Size x='40' y='30' z='100'/></Box></Primitives></c>");
    // A yaw of 90 degrees with a pitch of 30; only the yaw may survive in the target.
    biped->TurnTowardRotation(CQuaternion(CEulerRotation(PI * 0.5f, PI / 6.0f, 0.0f)));
    const CEulerRotation target = biped->GetTargetRotation().ToEuler();
    EXPECT_NEAR(target.Yaw, PI * 0.5f, 1e-5f);
    EXPECT_NEAR(target.Pitch, 0.0f, 1e-5f);
    EXPECT_NEAR(target.Roll, 0.0f, 1e-5f);
    EXPECT_TRUE(biped->GetHasTargetRotation());

    C3DVector half;
    C3DVector centre;
    float height = 0.0f;
    biped->GetSweepShape(half, centre, height);
    // Half the diagonal of the 40 x 30 base is sqrt(20 * 20 + 15 * 15) = 25, used for both X and Y
    // so that the swept box covers the body at any yaw. Z keeps its plain half height of 50.
    EXPECT_EQ(half, C3DVector(25, 25, 50));
    EXPECT_EQ(centre, C3DVector(0, 0, 50));
    EXPECT_EQ(height, 0.0f);
}

TEST_F(BipedPhysics, AtRestInMidAirItStaysUntilSomethingWakesIt)
{
    auto* biped = Body<CObjectComponent_BipedPhysics>(Biped(), C3DVector(0, 0, 100));
    biped->Update(0.1f);
    EXPECT_EQ(biped->GetOwner()->GetPosition(), C3DVector(0, 0, 100));
    // A queued force wakes it, and gravity then acts as well.
    biped->ApplyInstanateousForce(C3DVector(0, 0, 10));
    biped->Update(0.1f);
    // The force counts as a speed change of 10, not scaled by time, and gravity takes off 1000 *
    // 0.1 = 100. The net -90 over 0.1 s moves it from 100 to 91.
    EXPECT_NEAR(biped->GetOwner()->GetPosition().Z, 100.0f + 0.1f * (10.0f - 100.0f), 0.011f);
    // The queue is emptied by the update, so a force acts once.
    EXPECT_TRUE(biped->GetInstantaneousForces().empty());
}
