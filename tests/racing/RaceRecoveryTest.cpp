// A player's car that leaves the road and sticks is put back on the road at the gate it passed last, facing the next,
// and drives on from there: one that pressed on against a trunk without getting anywhere for three seconds, whether or
// not the player keeps pressing, and one that slid down a hillside against a trunk and stands there leaning on its
// side. A car standing with no throttle on level ground is left alone.

#include "racing/RaceSupport.h"

#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "framework/components/ObjectComponent_HeightmapPhysics.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"

#include <cmath>

namespace
{
// The course's car: a box 140 long and 110 wide, its floor 40 under the wheels' mounts.
const char* const RecoveryCarXml = "<c><Primitives><Box><Position x='-70' y='-55' z='-40'/><Size x='140' y='110' z='70'/>"
                           "</Box></Primitives><Flags CollideWithWorld='true' AffectedByGravity='true'/></c>";

class RaceRecoveryTest : public RaceTest
{
protected:
    // Ground over -1000..1000 in X and Y: flat at height 0 west of x = 0, a hillside rising east of it by the slope.
    void Ground(float slope = 0.0f)
    {
        Heightmap = new CResourceObject_Heightmap(CString("ground"));
        Heightmap->Resize(21, 21);
        Heightmap->SetHorizontalScale(100.0f);
        Heightmap->SetVerticalScale(1.0f);
        for (unsigned int j = 0; j < 21; ++j)
            for (unsigned int i = 11; i < 21; ++i)
                Heightmap->SetHeight(i, j, slope * 100.0f * static_cast<float>(i - 10));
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
    // A frame with the throttle given.
    std::string Frame(float throttle, float dt)
    {
        return CaptureStdoutOf([&] {
            Car->SetThrottle(throttle);
            Car->Update(dt);
            Racer->Update(dt);
        });
    }
    C3DVector Where() const { return Car->GetOwner()->GetPosition(); }
    // How far the car's body leans from upright, in radians.
    float Lean() const
    {
        return std::acos(std::min(Car->GetChassisRotation().RotateVector(C3DVector(0, 0, 1)).Z, 1.0f));
    }
    // The race round three gates on the flat, the player's car facing +Y at the position, a trunk (a box centred
    // there) at the other, and gate 0 passed unless the car is still on its way there.
    void Course(const C3DVector& car, const C3DVector& trunk, bool passedGate0 = true)
    {
        MakeScreens();
        Settings(0, 2);
        Gates[0] = Gate(0, 1, C3DVector(-800, -600, 0));
        Gates[1] = Gate(1, 2, C3DVector(800, -600, 0));
        Gates[2] = Gate(2, 0, C3DVector(0, 800, 0));
        Car = Body<CObjectComponent_WheeledVehiclePhysics>(RecoveryCarXml, car, "car",
                                                           CQuaternion(CEulerRotation(PI / 2.0f, 0.0f, 0.0f)));
        Body<CObjectComponent_Physics>(BoxXml(C3DVector(60, 60, 300)), trunk, "trunk");
        // The body the car leans.
        Attach(*Car->GetOwner(), new CObjectComponent_SkeletalMesh(Named("chassismesh")));
        Attach(*Car->GetOwner(), new CObjectComponent_PlayerInput(Named("input")));
        Racer = Attach(*Car->GetOwner(), new CObjectComponent_CheckpointRacer(Named("racer")));
        Racer->SetRacerName("Me");
        MakeLocal(*Racer);
        CaptureStdoutOf([&] {
            Race->OnBeginPlay();
            Race->StartRace();
        });
        if (passedGate0)
            Touch(*Gates[0], *Racer);
    }
    // Back at the gate, on the ground, facing the next, still racing; then it drives on toward the next.
    void ExpectBackOnTheRoadDrivingOn(float dt, const C3DVector& gate, const C3DVector& next)
    {
        const C3DVector ahead = (next - gate).GetUnitOrZero();
        EXPECT_NEAR(Where().X, gate.X, 1.0f);
        EXPECT_NEAR(Where().Y, gate.Y, 1.0f);
        EXPECT_NEAR(CEulerRotation::WrapAngle(Car->GetOwner()->GetRotation().ToEuler().Yaw - std::atan2(ahead.Y, ahead.X)),
                    0.0f, 1e-3f);
        EXPECT_EQ(Racer->GetRacerState(), CObjectComponent_CheckpointRacer::RacerState_Racing);
        for (int frame = 0; frame < 45; ++frame)
            Frame(1.0f, dt);
        const C3DVector gone(Where().X - gate.X, Where().Y - gate.Y, 0.0f);
        EXPECT_GT(gone | ahead, 20.0f) << "on toward the next gate, gathering speed";
        EXPECT_LT((gone - ahead * (gone | ahead)).GetMagnitude(), 20.0f);
        EXPECT_LT(Where().Z, 100.0f);
        EXPECT_LT(Lean(), 0.05f);
        EXPECT_EQ(Racer->GetStuckTime(), 0.0f);
    }

    CSmartPointer<CResourceObject_Heightmap> Heightmap;
    CObjectComponent_WheeledVehiclePhysics* Car = nullptr;
    CObjectComponent_CheckpointRacer* Racer = nullptr;
    CObjectComponent_CheckpointRaceCheckpoint* Gates[3] = {};
};
} // namespace

TEST_F(RaceRecoveryTest, APlayersCarStuckAgainstATrunkIsBackOnTheRoadAtItsLastGateFacingTheNextAndDrivesOn)
{
    Ground();
    // Off the road, facing +Y, a trunk 150 ahead.
    Course(C3DVector(-200, 0, 40), C3DVector(-200, 150, 0));
    ASSERT_EQ(Racer->GetLastCheckpointID(), 0);
    ASSERT_EQ(Racer->GetNextCheckpointID(), 1u);

    // Into the trunk: the car stops short of it and stays there, W held; on level ground it stays upright.
    const float dt = 1.0f / 30.0f;
    for (int frame = 0; frame < 80; ++frame)
        Press(dt);
    const C3DVector stuck = Where();
    EXPECT_LT(stuck.Y, 150.0f) << "the trunk blocks";
    EXPECT_GT(Racer->GetStuckTime(), 0.0f);
    EXPECT_LT(Lean(), 0.05f);
    // The player gives up pressing: three seconds stuck all the same.
    const float stuckBefore = Racer->GetStuckTime();
    std::string log;
    int frames = 0;
    for (; frames < 120 && (Where() - stuck).GetMagnitude() < 100.0f; ++frames)
        log += Frame(frames < 20 ? 1.0f : 0.0f, dt);
    EXPECT_NE(log.find("Me: stuck for 3 s, back on the road at checkpoint 0"), std::string::npos) << log;
    EXPECT_NEAR(stuckBefore + frames * dt, CObjectComponent_CheckpointRacer::RecoverTime, 2.5f * dt);
    ExpectBackOnTheRoadDrivingOn(dt, Gates[0]->GetOwner()->GetPosition(), Gates[1]->GetOwner()->GetPosition());

    // A car standing still with no throttle is not stuck: a player may wait.
    for (int frame = 0; frame < 150; ++frame)
        Frame(0.0f, dt);
    EXPECT_EQ(Racer->GetStuckTime(), 0.0f);
}

TEST_F(RaceRecoveryTest, APlayersCarLeaningOnItsSideAgainstATrunkOnAHillsideIsBackOnTheRoad)
{
    // Half way up a hillside that rises 1 in 2 to the east, across it, a trunk below it to the west; no key pressed.
    // It has not reached gate 0 yet: the way back is the gate before it.
    Ground(0.5f);
    Course(C3DVector(400, 0, 240), C3DVector(230, -30, 0), false);
    ASSERT_EQ(Racer->GetLastCheckpointID(), -1);
    const float dt = 1.0f / 30.0f;
    std::string log;
    float lean = 0.0f;
    int frames = 0;
    for (; frames < 200 && Where().X > 0.0f; ++frames)
    {
        log += Frame(0.0f, dt);
        lean = std::max(lean, Lean());
        if (frames == 60)
        {
            // Slid down against the trunk, it stands there leaning like a car on its side.
            EXPECT_LT(Car->GetAverageSpeed(), CObjectComponent_CheckpointRacer::StuckSpeed);
            EXPECT_GT(Where().X, 230.0f) << "held by the trunk";
            EXPECT_GT(Lean(), CObjectComponent_CheckpointRacer::TippedAngle);
            EXPECT_GT(Racer->GetStuckTime(), 0.0f);
        }
    }
    EXPECT_NE(log.find("Me: on its side for 3 s, back on the road at checkpoint 2"), std::string::npos) << log;
    EXPECT_LT(frames, 150) << "back within a few seconds";
    EXPECT_LT(lean, PI / 4.0f + 0.01f) << "the body leans, it never rolls over";
    ExpectBackOnTheRoadDrivingOn(dt, Gates[2]->GetOwner()->GetPosition(), Gates[0]->GetOwner()->GetPosition());
}
