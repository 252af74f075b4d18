// Race checkpoints: chain order, their target point, their data, and the ids a level may give them.

#include "racing/RaceSupport.h"

#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "support/LogLines.h"
#include "support/VectorNear.h"

using RaceCheckpointTest = RaceTest;

// A touch counts only when the gate's id equals the id the racer heads for; the racer then takes
// over that gate's next id. A touch on another gate leaves both its target and its laps alone.
TEST_F(RaceCheckpointTest, ARacerIsAdvancedOnlyByTheCheckpointItHeadsFor)
{
    Settings(0, 3);
    // Each gate is given its own id and the id after it, so the three form the ring 0, 1, 2 and
    // back to 0.
    CObjectComponent_CheckpointRaceCheckpoint* gates[] = {Gate(0, 1), Gate(1, 2), Gate(2, 0)};
    CObjectComponent_CheckpointRacer* car = Car("car");
    EXPECT_EQ(car->GetNextCheckpointID(), 0u);
    Touch(*gates[0], *car);
    ASSERT_EQ(car->GetNextCheckpointID(), 1u);

    // Gate 2 names 0 as its next, so a racer that accepted this touch out of turn would now head
    // for 0 instead of 1.
    Touch(*gates[2], *car);
    EXPECT_EQ(car->GetNextCheckpointID(), 1u);
    EXPECT_EQ(car->GetLaps(), 0);
    Touch(*gates[1], *car);
    EXPECT_EQ(car->GetNextCheckpointID(), 2u);

    // Objects without a racer touch it unnoticed.
    CWorldObject* rock = Place("rock", C3DVector(), {});
    // The collision is handed straight to the gate's physics component. The rock was placed with
    // no components, so there is no racer to advance, and the empty capture shows that nothing is
    // logged either.
    EXPECT_EQ(CaptureStdoutOf([&] {
                  gates[2]->GetOwner()->GetPhysicsComponent()->OnCollision(*rock->GetPhysicsComponent(), C3DVector());
              }),
              "");
}

TEST_F(RaceCheckpointTest, TheTargetOffsetTurnsWithItsOwner)
{
    auto* gate = new CObjectComponent_CheckpointRaceCheckpoint(Named("gate"));
    gate->TargetOffset = C3DVector(100.0f, 0.0f, 0.0f);
    CWorldObject* post = NewObject("post", false);
    // A quarter turn of yaw carries the offset (100, 0, 0) to (0, 100, 0); added to the post's
    // position (5, 6, 7) this gives the target (5, 106, 7).
    post->SetPositionAndRotation(C3DVector(5.0f, 6.0f, 7.0f), CQuaternion(CEulerRotation(0.5f * PI, 0.0f, 0.0f)));
    post->AddObjectComponent(*gate, true);
    CaptureStdoutOf([&] { TheWorld->AddObject(*post, true); });
    ExpectNear(gate->GetWorldTargetOffset(), C3DVector(0.0f, 100.0f, 0.0f), 1e-3f);
    ExpectNear(gate->GetTargetPosition(), C3DVector(5.0f, 106.0f, 7.0f), 1e-3f);

    // The post is already in the world when it turns again, so the offset has to follow the
    // owner's current rotation and not the one it had when it was added. A half turn gives (-100,
    // 0, 0).
    post->SetRotation(CQuaternion(CEulerRotation(PI, 0.0f, 0.0f)));
    ExpectNear(gate->GetWorldTargetOffset(), C3DVector(-100.0f, 0.0f, 0.0f), 1e-3f);
}

TEST_F(RaceCheckpointTest, ReadsAndWritesItsIdsAndOffsetKeepingWhatIsMissing)
{
    CObjectComponent_CheckpointRaceCheckpoint gate(Named("gate"));
    CaptureStdoutOf([&] { gate.ReadFromXML(*Parse("<object><Checkpoint CheckpointID='4'/></object>")); });
    EXPECT_EQ(gate.CheckpointID, 4u);
    EXPECT_EQ(gate.NextCheckpointID, 1u) << "a level that forgets it points to checkpoint 1";

    CaptureStdoutOf([&] {
        // This element has no CheckpointID, so the 4 from the first read must survive while the
        // next id changes from 1 to 7.
        gate.ReadFromXML(
            *Parse("<object><Checkpoint NextCheckpointID='7'/><TargetOffset x='1' y='-2' z='3'/></object>"));
    });
    EXPECT_EQ(gate.CheckpointID, 4u);
    EXPECT_EQ(gate.NextCheckpointID, 7u);

    CXmlElement written(CString("object"));
    gate.WriteToXML(written, true);
    // The copy starts from its defaults, so the 4, the 7 and the offset can reach it only through
    // the written element.
    CObjectComponent_CheckpointRaceCheckpoint copy(Named("copy"));
    CaptureStdoutOf([&] { copy.ReadFromXML(written); });
    EXPECT_EQ(copy.CheckpointID, 4u);
    EXPECT_EQ(copy.NextCheckpointID, 7u);
    ExpectNear(copy.TargetOffset, C3DVector(1.0f, -2.0f, 3.0f), 1e-6f);
}

TEST_F(RaceCheckpointTest, IdsAboveTheCapAreReportedAndNotRegistered)
{
    // -1 from a level file would wrap the table's size to 0; a large id would size the table after it.
    for (const char* id : {"-1", "256", "2000000000"})
    {
        auto* gate = new CObjectComponent_CheckpointRaceCheckpoint(Named("gate"));
        CaptureStdoutOf([&] {
            gate->ReadFromXML(*Parse(std::string("<object><Checkpoint CheckpointID='") + id + "'/></object>"));
        });
        // The log is opened after the XML has been read, so the warning it holds comes from
        // placing the gate in the world: the read accepts the id and registration refuses it.
        CLogLines log;
        Place("bad", C3DVector(), {gate});
        EXPECT_TRUE(log.Contains("WARNING: CGameComponent_CheckPointRace: checkpoint id")) << id << ": " << log.Text;
        EXPECT_TRUE(log.Contains("it is not registered")) << id;
        EXPECT_EQ(Race->GetNumCheckpoints(), 0u) << id;
    }
    // 255 is the highest id accepted. The count is the size of the table, highest id plus one, so
    // a single gate with id 255 makes it 256.
    Gate(255, 0);
    EXPECT_EQ(Race->GetNumCheckpoints(), 256u);
    EXPECT_NE(Race->GetCheckPoint(255), nullptr);
}

TEST_F(RaceCheckpointTest, LeavingTheWorldEmptiesOnlyItsOwnEntry)
{
    CObjectComponent_CheckpointRaceCheckpoint* gates[] = {Gate(0, 1), Gate(1, 2), Gate(2, 0)};
    CWorldObjectBase* last = gates[2]->GetOwner();
    CaptureStdoutOf([&] { TheWorld->RemoveObject(*gates[1]->GetOwner(), true, false); });
    EXPECT_EQ(Race->GetNumCheckpoints(), 3u);
    EXPECT_EQ(Race->GetCheckPoint(1), nullptr);
    EXPECT_EQ(Race->GetCheckPoint(2), last) << "the ids above keep their places";
    // Gate 0 still names 1 as its next, but that entry is now empty, so the lookup yields null and
    // does not skip ahead to gate 2.
    EXPECT_EQ(Race->GetNextCheckPoint(0), nullptr);
    EXPECT_EQ(Race->GetNextCheckPoint(2), gates[0]->GetOwner());

    // A second checkpoint given id 2 took the entry: the first one leaving does not clear it.
    CObjectComponent_CheckpointRaceCheckpoint* twin = Gate(2, 0);
    // The entry for id 2 now belongs to the twin's owner, so a leaving gate must check that the
    // entry is its own before clearing it.
    CaptureStdoutOf([&] { TheWorld->RemoveObject(*last, true, false); });
    EXPECT_EQ(Race->GetCheckPoint(2), twin->GetOwner());
}
