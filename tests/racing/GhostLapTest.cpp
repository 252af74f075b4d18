// The time-trial ghost lap: the local player's car records its laps, the best one is copied beside them, and one
// ghost copy of the car replays it from the start of every lap.

#include "racing/RaceSupport.h"

#include "framework/components/ObjectComponent_BlobShadow.h"
#include "framework/components/ObjectComponent_DataPlayback.h"
#include "framework/components/ObjectComponent_DataRecorder.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/physics/PhysicsElementBase.h"
#include "support/TestPaths.h"
#include "support/VectorNear.h"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// Serves twice: the path the car template is written to and loaded from, and the value expected
// under "vehicle" in the header of a recorded lap.
const char* const CarTemplate = "objects/ghostcar.obx";
const char* const GhostMaterial = "~/vehicles/materials/ghostcar.mat";

// Race3Laps builds the course and the car, Drive moves the car and touches the gates, and the
// lookups below read back the ghost, the recorder and the lap files. Drive updates the player's
// car alone, so a ghost's playback clock advances only where a test calls Update on it, which
// keeps the expected positions exact.
class GhostLapTest : public OvalRaceTest
{
protected:
    void SetUp() override
    {
        RaceTest::SetUp();
        // The game directory is static and outlives one test, so the old value is kept for
        // TearDown. It is saved before the assertion below because googletest still runs TearDown
        // after a fatal failure in SetUp.
        SavedGameFolder = CFile::GetGameDirectory();
        CFile::SetGameDirectory(CFile("resources/hollowpinestorm/"));
        // The demo content's ghost material, where the game folder puts it.
        const Bytes material = CTempWorkingFolder::ReadFile(
            TEST_DATA_DIR + "/../../resources/hollowpinestorm/vehicles/materials/ghostcar.mat");
        // An empty read stops the test here; otherwise a missing source file would only show up
        // later as a ghost without its material.
        ASSERT_FALSE(material.empty());
        Folder.WriteFile("resources/hollowpinestorm/vehicles/materials/ghostcar.mat", material);
    }
    void TearDown() override
    {
        CFile::SetGameDirectory(SavedGameFolder);
        RaceTest::TearDown();
    }

    // Gates 0 -> 1 -> 2 -> 0, three laps, in the mode, with the local player's car made from a template.
    CObjectComponent_CheckpointRacer* Race3Laps(const char* mode, bool recorder = true)
    {
        Settings(0, 3, true);
        // The modulo closes the ring: gate 2 names (2 + 1) % 3 = 0 as its successor. The gates
        // stand at x 0, 100 and 200, but Drive touches them directly, so the car need not reach
        // those places.
        for (unsigned int id = 0; id < 3; ++id)
            Gates.push_back(Gate(id, (id + 1) % 3, C3DVector(100.0f * id, 0.0f, 0.0f)));
        MakeScreens(mode);
        // The chassis lists two materials and the wheel none, which fixes the slot count the
        // material test expects. The recorder is the one optional component; everything else is
        // the same for every test.
        Folder.WriteFile(CarTemplate, std::string("<object class='CWorldObject'>") +
                                          "<object class='CObjectComponent_Physics'><Primitives><Box>"
                                          "<Size x='10' y='10' z='10'/></Box></Primitives></object>"
                                          "<object class='CObjectComponent_SkeletalMesh' name='chassismesh'>"
                                          "<object class='CResourceObject_Material' Index='0'/>"
                                          "<object class='CResourceObject_Material' Index='1'/></object>"
                                          "<object class='CObjectComponent_SkeletalMesh' name='wheelmesh0'/>"
                                          "<object class='CObjectComponent_BlobShadow'/>"
                                          "<object class='CObjectComponent_PlayerInput'/>"
                                          "<object class='CObjectComponent_CheckpointRacer'/>"
                                          "<object class='CObjectComponent_AIBrain'/>" +
                                          (recorder ? "<object class='CObjectComponent_DataRecorder'/>" : "") +
                                          "</object>");
        // Stays null when the template fails to load or makes no object, so both failures leave
        // through the one check below.
        CWorldObjectBase* car = nullptr;
        CaptureStdoutOf([&] {
            const CResourceObject_ObjectTemplate* made = CResourceObject_ObjectTemplate::LoadFromPath(CarTemplate);
            car = made ? made->CreateWorldObjectInstance() : nullptr;
            if (car)
                TheWorld->AddObject(*car, true);
        });
        // EXPECT rather than ASSERT, since googletest's fatal assertions can only be used in
        // functions returning void. The null return lets the calling test stop with its own
        // ASSERT_NE.
        EXPECT_NE(car, nullptr);
        if (!car)
            return nullptr;
        Player = car;
        auto* racer = static_cast<CObjectComponent_CheckpointRacer*>(
            car->GetObjectComponent(Class_CObjectComponent_CheckpointRacer));
        // The racer is made the local one before play begins, and Player is set before that
        // because Drive and Recorder both go through it.
        MakeLocal(*racer);
        CaptureStdoutOf([&] { Race->OnBeginPlay(); });
        return racer;
    }
    // The car drives along x, one unit per step of 0.1 s, then touches the gate it heads for.
    std::string Drive(CObjectComponent_CheckpointRacer& car, int gates, int steps)
    {
        std::string log;
        for (int gate = 0; gate < gates; ++gate)
        {
            // The position changes before Update, so the first frame recorded after a start at x
            // 500 is at 501, not 500.
            log += CaptureStdoutOf([&] {
                for (int i = 0; i < steps; ++i)
                {
                    Player->SetPosition(Player->GetPosition() + C3DVector(1.0f, 0.0f, 0.0f));
                    Player->Update(0.1f);
                }
            });
            // The next gate is asked for after the steps and on every round, so successive calls
            // carry on round the course. The first touch starts lap one and each three after it
            // finish a lap: 1 + 3 touches make one lap, 7 make two.
            log += Touch(*Gates[car.GetNextCheckpointID()], car);
        }
        return log;
    }
    // A ghost is told apart by its playback component, which the car template does not contain, so
    // the player's own car is never counted.
    std::vector<CWorldObjectBase*> Ghosts() const
    {
        std::vector<CWorldObjectBase*> found;
        for (const CSmartPointer<CWorldObjectBase>& object : TheWorld->GetObjects())
            if (object && object->GetObjectComponent(Class_CObjectComponent_DataPlayback))
                found.push_back(object.Get());
        return found;
    }
    static CObjectComponent_DataPlayback* PlaybackOf(CWorldObjectBase& ghost)
    {
        return static_cast<CObjectComponent_DataPlayback*>(
            ghost.GetObjectComponent(Class_CObjectComponent_DataPlayback));
    }
    // Needs Player to be set, and gives null when Race3Laps was told to leave the recorder out.
    CObjectComponent_DataRecorder* Recorder() const
    {
        return static_cast<CObjectComponent_DataRecorder*>(
            Player->GetObjectComponent(Class_CObjectComponent_DataRecorder));
    }
    static std::string UserPath(const char* name)
    {
        return (CFile::GetUserGameDirectory() + CString(name)).GetFullPathName().c_str();
    }
    static Bytes UserFile(const char* name) { return CTempWorkingFolder::ReadFile(UserPath(name)); }
    // stat succeeds for folders as well as files, which lets the mode test ask about the whole
    // "laprecordings" folder.
    static bool Exists(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }

    // Set by Race3Laps and null until then; a plain pointer that does not own the car.
    CWorldObjectBase* Player = nullptr;
    CFile SavedGameFolder;
};
} // namespace

TEST_F(GhostLapTest, TimeTrialBuildsOneGhostThatStandsUntilAFirstLapBecomesTheBestAndThenReplaysIt)
{
    CObjectComponent_CheckpointRacer* car = Race3Laps("timetrial");
    ASSERT_NE(car, nullptr);
    // A start far from x 0 makes the replayed positions recognisable: three steps bring the car to
    // 503 at the first gate, and the lap's frames begin at 504.
    Player->SetPosition(C3DVector(500.0f, 0.0f, 0.0f));

    // The first pass: the folder is there, the lap recording runs and the ghost is built.
    Drive(*car, 1, 3);
    EXPECT_TRUE(Recorder()->IsRecording());
    EXPECT_EQ(Recorder()->GetSaveFileName(), CString("laprecordings/currentlap.dat"));
    EXPECT_TRUE(Exists(UserPath("laprecordings/currentlap.dat")));
    ASSERT_EQ(Ghosts().size(), 1u);
    // Kept for the whole test: the later count of one shows that the ghost is reused and not built
    // again for each lap.
    CWorldObjectBase* ghost = Ghosts()[0];
    EXPECT_TRUE(ghost->IsTransient());
    EXPECT_EQ(ghost->GetTemplate(), Player->GetTemplate());
    EXPECT_EQ(ghost->GetWorld(), TheWorld);

    CObjectComponent_DataPlayback* playback = PlaybackOf(*ghost);
    EXPECT_TRUE(playback->IsPlaying());
    EXPECT_EQ(playback->FileName, CString("laprecordings/oval_local_best.dat"));
    EXPECT_FALSE(playback->HasFrames()) << "no best lap yet";
    // With no frames loaded, updating the playback must leave the ghost where it was built, so its
    // position is noted first and compared after five updates.
    const C3DVector standing = ghost->GetPosition();
    for (int i = 0; i < 5; ++i)
        playback->Update(0.1f);
    ExpectNear(ghost->GetPosition(), standing);

    // The first lap is the level's first recorded lap: it becomes the best and the ghost replays it from the start.
    Drive(*car, 3, 4);
    const Bytes best = UserFile("laprecordings/oval_local_best.dat");
    // More than the header's size means that at least some frame data follows; a file holding only
    // a header would not be a lap to replay.
    ASSERT_GT(best.size(), CObjectComponent_DataRecorder::HeaderBytes);
    EXPECT_EQ(Ghosts().size(), 1u);
    ASSERT_TRUE(playback->HasFrames());
    EXPECT_EQ(playback->GetExtraHeaderData(CString("vehicle")), CString(CarTemplate));
    // Starting from zero matters for the six updates below. The first shows the frame at clock 0,
    // x 504, so the sixth shows the one five steps later, x 509.
    EXPECT_FLOAT_EQ(playback->GetClock(), 0.0f);
    // Twelve frames 0.1 s apart from x 504 to 515 (the steps after the first pass), played from the first.
    for (int i = 0; i < 6; ++i)
        playback->Update(0.1f);
    EXPECT_NEAR(ghost->GetPosition().X, 509.0f, 1e-3f);

    // The next lap is being recorded into the current-lap file with the car's template in its header.
    CaptureStdoutOf([&] { Recorder()->SetRecording(false); });
    const Bytes current = UserFile("laprecordings/currentlap.dat");
    const std::string header(current.begin(), current.end());
    // The key and the value are each followed by a zero byte, so the needle is joined from pieces;
    // one literal would end at its first zero. Building the header from iterators keeps the zeros
    // in the file for the same reason.
    EXPECT_NE(header.find(std::string("vehicle") + '\0' + CarTemplate + '\0'), std::string::npos);
}

TEST_F(GhostLapTest, ASlowerLapLeavesTheBestFileAndOnlyRewindsTheGhostAFasterOneReplacesAndReloadsIt)
{
    CObjectComponent_CheckpointRacer* car = Race3Laps("timetrial");
    ASSERT_NE(car, nullptr);
    // This pass only starts the first lap. The three gates after it take 3 x 4 steps of 0.1 s,
    // which gives the 1.2 s to beat.
    Drive(*car, 1, 1);
    Drive(*car, 3, 4);  // 1.2 s: the best
    const Bytes best = UserFile("laprecordings/oval_local_best.dat");
    ASSERT_FALSE(best.empty());
    CWorldObjectBase* ghost = Ghosts().at(0);
    CObjectComponent_DataPlayback* playback = PlaybackOf(*ghost);
    for (int i = 0; i < 4; ++i)
        playback->Update(0.1f);
    // Makes the later check for zero mean something: the clock has to have moved before a rewind
    // can be seen.
    ASSERT_GT(playback->GetClock(), 0.0f);

    Drive(*car, 3, 6);  // 1.8 s: slower
    // The whole content is compared, so rewriting the best file with the slower lap would fail
    // here even if the size stayed the same.
    EXPECT_EQ(UserFile("laprecordings/oval_local_best.dat"), best);
    EXPECT_FLOAT_EQ(playback->GetClock(), 0.0f) << "rewound with the new lap";
    EXPECT_EQ(Ghosts().size(), 1u);

    // Moves the car between laps, so the third lap's first frame is at -999. No earlier lap came
    // near that x, so a ghost standing there can only be replaying the new file.
    Player->SetPosition(C3DVector(-1000.0f, 0.0f, 0.0f));
    Drive(*car, 1, 1);
    // Together with the step above this makes 3 x 0.1 s. The ten touches so far, 1 + 3 + 3 + 3,
    // also complete the three laps of the race, so the last lap must be stored too.
    Drive(*car, 2, 1);  // 0.3 s (the race's last lap): the new best
    const Bytes faster = UserFile("laprecordings/oval_local_best.dat");
    EXPECT_NE(faster, best);
    EXPECT_EQ(Ghosts().size(), 1u) << "built once";
    playback->Update(0.1f);
    EXPECT_NEAR(ghost->GetPosition().X, -999.0f, 1e-3f) << "the reloaded lap";
}

TEST_F(GhostLapTest, TheGhostNeitherCollidesNorCastsAShadowDrawsInTheGhostMaterialAndHasAPausedBrainAndNoKeys)
{
    CObjectComponent_CheckpointRacer* car = Race3Laps("timetrial");
    ASSERT_NE(car, nullptr);
    const std::string log = Drive(*car, 1, 1);
    EXPECT_EQ(CountReports(log), 0u) << log;
    EXPECT_EQ(log.find("ghost material"), std::string::npos) << log;
    ASSERT_EQ(Ghosts().size(), 1u);
    CWorldObjectBase* ghost = Ghosts()[0];

    // Both cars come from the same template, so the pair of checks shows that blocking was
    // switched off on the copy alone and the player still collides.
    EXPECT_FALSE(ghost->GetPhysicsComponent()->GetPhysicsElement()->IsBlocking());
    EXPECT_TRUE(Player->GetPhysicsComponent()->GetPhysicsElement()->IsBlocking());
    auto* shadow = static_cast<CObjectComponent_BlobShadow*>(ghost->GetObjectComponent(Class_CObjectComponent_BlobShadow));
    EXPECT_FLOAT_EQ(shadow->GetRadius(), 0.0f);
    auto* brain = static_cast<CObjectComponent_AIBrain*>(ghost->GetObjectComponent(Class_CObjectComponent_AIBrain));
    EXPECT_FALSE(brain->ControlsMovement);
    // Exactly one pause request, made in the racer's name; a second request or another requester
    // would fail the comparison.
    EXPECT_EQ(brain->PauseRequests, std::vector<void*>{car});
    EXPECT_EQ(ghost->GetObjectComponent(Class_CObjectComponent_PlayerInput), nullptr);
    EXPECT_NE(Player->GetObjectComponent(Class_CObjectComponent_PlayerInput), nullptr);

    const CResourceObject* material = CResourceObject::ResourceManager.GetResource(
        CFile(CString(GhostMaterial)), Class_CResourceObject_Material, false);
    // Must hold before the loop: with a null material, slots that have none would compare equal
    // and pass.
    ASSERT_NE(material, nullptr);
    std::vector<CObjectComponent_SkeletalMesh*> meshes;
    ghost->GetComponentsOfType(meshes);
    ASSERT_EQ(meshes.size(), 2u);
    // Counts the slots actually visited. Without the total, a mesh with no drawables or no slots
    // would skip the inner checks and the test would still pass.
    unsigned int slots = 0;
    for (CObjectComponent_SkeletalMesh* mesh : meshes)
        for (unsigned int index = 0; index < mesh->GetNumGraphicsObjects(); ++index)
        {
            const CGraphicsObjectBase* drawable = mesh->GetGraphicsObject(index);
            ASSERT_NE(drawable, nullptr);
            for (unsigned int slot = 0; slot < drawable->GetNumMaterials(); ++slot, ++slots)
            {
                // The material is read from the drawable itself and then through the mesh, so the
                // two views of one slot have to agree.
                EXPECT_EQ(drawable->GetMaterial(slot), material) << mesh->GetName().GetString().c_str() << slot;
                EXPECT_EQ(mesh->GetMaterial(slot, index), material);
            }
        }
    EXPECT_EQ(slots, 3u) << "two on the chassis, one on the wheel";
    std::vector<CObjectComponent_SkeletalMesh*> ownMeshes;
    Player->GetComponentsOfType(ownMeshes);
    // The ghost's material must be set on its own meshes and not on anything shared with the
    // player's car.
    EXPECT_NE(ownMeshes.at(0)->GetMaterial(0, 0), material) << "the player's car keeps its own";
}

class GhostLapModeTest : public GhostLapTest, public testing::WithParamInterface<const char*>
{
};

TEST_P(GhostLapModeTest, OutsideTimeTrialNoLapIsWrittenAndNoGhostIsMade)
{
    CObjectComponent_CheckpointRacer* car = Race3Laps(GetParam());
    ASSERT_NE(car, nullptr);
    // Seven touches are 1 to start and 2 x 3 for two full laps, so there were finished laps to
    // record and the checks below are not passing for want of one.
    Drive(*car, 7, 2);
    EXPECT_EQ(car->GetLaps(), 2);
    EXPECT_FALSE(Recorder()->IsRecording());
    EXPECT_TRUE(Ghosts().empty());
    EXPECT_FALSE(Exists(UserPath("laprecordings")));
}

// Each value is handed to Race3Laps as the mode, giving one run of the test per mode.
INSTANTIATE_TEST_SUITE_P(Modes, GhostLapModeTest, testing::Values("arcade", "multi"));

TEST_F(GhostLapTest, WithoutARecorderTheGhostStillReplaysTheStoredBestLap)
{
    // A best lap from an earlier session: five frames a second apart from x 0 to 40.
    Bytes file(16, 0);
    // The file is put together by hand: a block of 16 bytes first, then the frames one after
    // another.
    file[0] = 2;
    file[4] = 32;
    for (int i = 0; i < 5; ++i)
    {
        SRecordedFrame frame;
        frame.Position = C3DVector(10.0f * i, 0.0f, 0.0f);
        frame.Time = 1.0f * i;
        unsigned char bytes[SRecordedFrame::Bytes];
        // Encode fills a buffer of exactly one frame's size, which is then appended. The last
        // round, i = 4, adds x 40 at 4 s.
        frame.Encode(bytes);
        file.insert(file.end(), bytes, bytes + SRecordedFrame::Bytes);
    }
    // WriteFile wants a path relative to the temporary folder, while UserPath is absolute, so the
    // folder's path and the slash after it are cut off. The file has to exist before the first
    // gate is touched, when the ghost is built.
    Folder.WriteFile(UserPath("laprecordings/oval_local_best.dat").substr(Folder.Path().size() + 1), file);

    // The capitals are deliberate input: this spelling must select the same mode as "timetrial" in
    // the other tests.
    CObjectComponent_CheckpointRacer* car = Race3Laps("TimeTrial", false);
    ASSERT_NE(car, nullptr);
    Drive(*car, 1, 1);
    ASSERT_EQ(Ghosts().size(), 1u);
    CObjectComponent_DataPlayback* playback = PlaybackOf(*Ghosts()[0]);
    ASSERT_TRUE(playback->HasFrames());
    playback->Update(1.0f);
    playback->Update(1.0f);
    // Two updates of a second give x 10 and not 20, since the first shows the frame at 0 s and the
    // second the one at 1 s.
    EXPECT_NEAR(Ghosts()[0]->GetPosition().X, 10.0f, 1e-3f);
    Drive(*car, 3, 1);
    // Finishing a lap rewinds the ghost even though there is no recorder and so no new lap to
    // compare.
    EXPECT_FLOAT_EQ(playback->GetClock(), 0.0f);
    EXPECT_FALSE(Exists(UserPath("laprecordings/currentlap.dat")));
}
