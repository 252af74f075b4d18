// A player's car that leaves the road and sticks: pressing on against a trunk without getting anywhere for three
// seconds, it is put back on the road at the gate it passed last, facing the next, and drives on from there.

#include "racing/RaceSupport.h"

#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "framework/components/ObjectComponent_HeightmapPhysics.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"

#include <cmath>

namespace
{
// The course's car: a box 140 long and 110 wide, its floor 40 under the wheels' mounts.
const char* const CarXml = "<c><Primitives><Box><Position x='-70' y='-55' z='-40'/><Size x='140' y='110' z='70'/>"
                           "</Box></Primitives><Flags CollideWithWorld='true' AffectedByGravity='true'/></c>";

class RaceRecoveryTest : public RaceTest
{
protected:
    // Flat ground at height 0 over -1000..1000 in X and Y.
    void Ground()
    {
        Heightmap = new CResourceObject_Heightmap(CString("flat"));
        Heightmap->Resize(21, 21);
        Heightmap->SetHorizontalScale(100.0f);
        Heightmap->SetVerticalScale(1.0f);
        CWorldObject* object = NewObject("ground", false);
        object->SetPosition(C3DVector(-1000, -1000, 0));
        auto* ground = new CObjectComponent_HeightmapPhysics(Named("terrain"));
        object->AddObjectComponent(*ground, true);
        ground->SetHeightmapResource(Heightmap.Get());
        CaptureStdoutOf([&] { TheWorld->AddObject(*object, true); });
    }
    // A frame of the car pressing on with full throttle.
    void Press(float dt)
    {
        CaptureStdoutOf([&] {
            Car->SetThrottle(1.0f);
            Car->Update(dt);
            Racer->Update(dt);
        });
    }
    C3DVector Where() const { return Car->GetOwner()->GetPosition(); }

    CSmartPointer<CResourceObject_Heightmap> Heightmap;
    CObjectComponent_WheeledVehiclePhysics* Car = nullptr;
    CObjectComponent_CheckpointRacer* Racer = nullptr;
};
} // namespace

TEST_F(RaceRecoveryTest, APlayersCarStuckAgainstATrunkIsBackOnTheRoadAtItsLastGateFacingTheNextAndDrivesOn)
{
    MakeScreens();
    Ground();
    Settings(0, 2);
    CObjectComponent_CheckpointRaceCheckpoint* gates[] = {Gate(0, 1, C3DVector(-800, -600, 0)),
                                                           Gate(1, 2, C3DVector(800, -600, 0)),
                                                           Gate(2, 0, C3DVector(0, 800, 0))};
    // Off the road, facing +Y, a trunk 150 ahead.
    Car = Body<CObjectComponent_WheeledVehiclePhysics>(CarXml, C3DVector(-200, 0, 40), "car",
                                                       CQuaternion(CEulerRotation(PI / 2.0f, 0.0f, 0.0f)));
    Body<CObjectComponent_Physics>(BoxXml(C3DVector(60, 60, 300)), C3DVector(-200, 150, 0), "trunk");
    Attach(*Car->GetOwner(), new CObjectComponent_PlayerInput(Named("input")));
    Racer = Attach(*Car->GetOwner(), new CObjectComponent_CheckpointRacer(Named("racer")));
    Racer->SetRacerName("Me");
    MakeLocal(*Racer);
    CaptureStdoutOf([&] {
        Race->OnBeginPlay();
        Race->StartRace();
    });
    Touch(*gates[0], *Racer);
    ASSERT_EQ(Racer->GetLastCheckpointID(), 0);
    ASSERT_EQ(Racer->GetNextCheckpointID(), 1u);

    // Into the trunk: the car stops short of it and stays there, W held.
    const float dt = 1.0f / 30.0f;
    for (int frame = 0; frame < 80; ++frame)
        Press(dt);
    const C3DVector stuck = Where();
    EXPECT_LT(stuck.Y, 150.0f) << "the trunk blocks";
    EXPECT_GT(Racer->GetStuckTime(), 0.0f);
    // Three seconds stuck: back at gate 0, on the ground, facing gate 1 (east), still racing.
    const float stuckBefore = Racer->GetStuckTime();
    std::string log;
    int frames = 0;
    for (; frames < 120 && (Where() - stuck).GetMagnitude() < 100.0f; ++frames)
        log += CaptureStdoutOf([&] {
            Car->SetThrottle(1.0f);
            Car->Update(dt);
            Racer->Update(dt);
        });
    EXPECT_NE(log.find("Me: stuck for 3 s, back on the road at checkpoint 0"), std::string::npos) << log;
    EXPECT_NEAR(stuckBefore + frames * dt, CObjectComponent_CheckpointRacer::RecoverTime, 2.5f * dt);
    EXPECT_NEAR(Where().X, -800.0f, 1.0f);
    EXPECT_NEAR(Where().Y, -600.0f, 1.0f);
    EXPECT_NEAR(Car->GetOwner()->GetRotation().ToEuler().Yaw, 0.0f, 1e-3f);
    EXPECT_EQ(Racer->GetRacerState(), CObjectComponent_CheckpointRacer::RacerState_Racing);
    // It settles on the ground and drives on toward gate 1.
    for (int frame = 0; frame < 45; ++frame)
        Press(dt);
    EXPECT_GT(Where().X, -780.0f) << "on east, gathering speed";
    EXPECT_NEAR(Where().Y, -600.0f, 20.0f);
    EXPECT_LT(Where().Z, 100.0f);
    EXPECT_EQ(Racer->GetStuckTime(), 0.0f);

    // A car standing still with no throttle is not stuck: a player may wait.
    for (int frame = 0; frame < 150; ++frame)
        CaptureStdoutOf([&] {
            Car->SetThrottle(0.0f);
            Car->Update(dt);
            Racer->Update(dt);
        });
    EXPECT_EQ(Racer->GetStuckTime(), 0.0f);
}
