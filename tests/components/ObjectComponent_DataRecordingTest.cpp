// The recorder and the playback: the recording file's layout, the recorder's buffering and limits, and how the
// playback steps, rewinds and copes with missing and broken files.

#include "framework/components/ObjectComponent_DataPlayback.h"
#include "framework/components/ObjectComponent_DataRecorder.h"

#include "components/ComponentWorldSupport.h"
#include "support/VectorNear.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// The byte order is left to SRecordedFrame::PutWord, so files built here follow the same order as
// recorded frames.
void PutWord(Bytes& out, uint32_t value)
{
    unsigned char word[4];
    SRecordedFrame::PutWord(word, value);
    out.insert(out.end(), word, word + 4);
}

// The + 1 copies the closing zero, which is what separates one text from the next in the entry
// table. "vehicle" therefore takes 8 bytes.
void PutText(Bytes& out, const char* text)
{
    out.insert(out.end(), text, text + std::strlen(text) + 1);
}

void PutFrame(Bytes& out, const SRecordedFrame& frame)
{
    unsigned char bytes[SRecordedFrame::Bytes];
    frame.Encode(bytes);
    out.insert(out.end(), bytes, bytes + SRecordedFrame::Bytes);
}

// Y is twice X and Z is 1, so a position check such as (10, 20, 1) identifies one frame and cannot
// be confused with an object still at the origin. The rotation is not normalised; tests compare
// its Z directly with qz.
SRecordedFrame Frame(float x, float t, float qz)
{
    SRecordedFrame frame;
    frame.Position = C3DVector(x, 2.0f * x, 1.0f);
    frame.Time = t;
    frame.Rotation = CQuaternion(0.0f, 0.0f, qz, 1.0f);
    return frame;
}

// Four words make 16 bytes, with the entry count at offset 8. Without entries the first frame
// starts at byte 16, the offset several tests pass to FramesOf.
Bytes Header(uint32_t version, uint32_t entries)
{
    Bytes out;
    PutWord(out, version);
    PutWord(out, 32);
    PutWord(out, entries);
    PutWord(out, 0);
    return out;
}

// Frames at 0, 0.1 and 0.2 at x = 0, 10, 20, turned by 0.1, 0.2, 0.3.
Bytes ThreeFrames(uint32_t version = 2)
{
    // Version 1 has no entry table, so its frames start at byte 16. In version 2 the single entry
    // takes 8 + 13 = 21 bytes and the frames start at byte 37.
    Bytes out = Header(version, version > 1 ? 1 : 0);
    if (version > 1)
    {
        PutText(out, "vehicle");
        PutText(out, "cars/red.obx");
    }
    for (int i = 0; i < 3; ++i)
        PutFrame(out, Frame(10.0f * i, 0.1f * i, 0.1f * (i + 1)));
    return out;
}

class DataRecording : public ComponentWorldTest
{
protected:
    static std::string UserPath(const char* name)
    {
        return (CFile::GetUserGameDirectory() + CString(name)).GetFullPathName().c_str();
    }
    // A failed ASSERT leaves this helper but not the test that called it. Mode "wb" empties an
    // existing file, so a test can reuse one name in a loop without bytes left over from a longer
    // file.
    void WriteUserFile(const char* name, const Bytes& bytes)
    {
        const std::string path = UserPath(name);
        CFile(CString(path.c_str())).ValidatePath();
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // An empty vector may have a null data pointer. Skipping the write still leaves a file of
        // length zero, which the broken-file test needs.
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    static Bytes ReadUserFile(const char* name) { return CTempWorkingFolder::ReadFile(UserPath(name)); }

    CObjectComponent_DataRecorder* NewRecorder(CWorldObjectBase& owner)
    {
        return Attach(owner, new CObjectComponent_DataRecorder(Class_CObjectComponent_DataRecorder.GetUniqueObjectName()));
    }
    // The file name must be set before attaching, because the playback loads its file then; tests
    // check IsLoaded right after this call.
    CObjectComponent_DataPlayback* NewPlayback(CWorldObjectBase& owner, const char* file)
    {
        auto* playback = new CObjectComponent_DataPlayback(Class_CObjectComponent_DataPlayback.GetUniqueObjectName());
        playback->FileName = file;
        return Attach(owner, playback);
    }
    // Records one frame per update, the owner stepping along x.
    static void Record(CWorldObjectBase& owner, CObjectComponent_DataRecorder& recorder, int updates, float dt)
    {
        for (int i = 0; i < updates; ++i)
        {
            // The step comes before the update, so the first frame recorded from the origin has x
            // = 1, not 0.
            owner.SetPosition(owner.GetPosition() + C3DVector(1.0f, 0.0f, 0.0f));
            recorder.Update(dt);
        }
    }
    // The start must lie just past the header and entries, or each decoded frame is shifted.
    // Trailing bytes too few for a whole frame are ignored, so tests that care about them check
    // the file size as well.
    static std::vector<SRecordedFrame> FramesOf(const Bytes& file, size_t start)
    {
        std::vector<SRecordedFrame> frames;
        for (size_t at = start; at + SRecordedFrame::Bytes <= file.size(); at += SRecordedFrame::Bytes)
            frames.push_back(SRecordedFrame::Decode(file.data() + at));
        return frames;
    }
};
} // namespace

TEST_F(DataRecording, FileHoldsHeaderEntriesInSignedKeyOrderAndFramesFromTimeZero)
{
    CWorldObject* ship = NewObject("ship");
    ship->SetRotation(CQuaternion(0.0f, 0.0f, 0.6f, 0.8f));
    CObjectComponent_DataRecorder* recorder = NewRecorder(*ship);
    recorder->SetExtraHeaderData("vehicle", "cars/red.obx");
    recorder->SetExtraHeaderData("\xE9t\xE9", "summer");  // a negative first byte sorts first
    // The same key set twice keeps the later value and adds no second entry, which is why the
    // expected header counts 3 entries after four calls.
    recorder->SetExtraHeaderData("veh", "old");
    recorder->SetExtraHeaderData("veh", "short");
    recorder->Update(1.0f);  // the clock restarts with the recording
    recorder->SetRecording(true);
    Record(*ship, *recorder, 3, 0.25f);
    recorder->SetRecording(false);

    // The table is built by hand in the expected order. As a signed char, E9 is -23 and comes
    // before 'v', and "veh" comes before "vehicle" because it is a prefix of it.
    Bytes expected = Header(2, 3);
    PutText(expected, "\xE9t\xE9");
    PutText(expected, "summer");
    PutText(expected, "veh");
    PutText(expected, "short");
    PutText(expected, "vehicle");
    PutText(expected, "cars/red.obx");
    const Bytes file = ReadUserFile("output.dat");
    // This must stop the test on a mismatch, since std::equal below reads expected.size() bytes
    // from the file without checking its end.
    ASSERT_EQ(file.size(), expected.size() + 3 * SRecordedFrame::Bytes);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file.begin()));
    const std::vector<SRecordedFrame> frames = FramesOf(file, expected.size());
    for (int i = 0; i < 3; ++i)
    {
        // A frame gets the clock as it was before the update's time is added: 0, 0.25, 0.5. The
        // second that passed before the recording does not show.
        EXPECT_FLOAT_EQ(frames[i].Time, 0.25f * i);
        ExpectNear(frames[i].Position, C3DVector(1.0f + i, 0.0f, 0.0f));
        EXPECT_FLOAT_EQ(frames[i].Rotation.Z, 0.6f);
        EXPECT_FLOAT_EQ(frames[i].Rotation.W, 0.8f);
    }
}

TEST_F(DataRecording, FullBufferIsWrittenInTheNextUpdateAndTheRestAtTheStop)
{
    CWorldObject* ship = NewObject("ship");
    CObjectComponent_DataRecorder* recorder = NewRecorder(*ship);
    recorder->SetRecording(true);
    // A thousand updates fill the buffer exactly, and filling it does not write it. The next
    // update writes those 1000 frames before keeping its own.
    Record(*ship, *recorder, 1000, 0.01f);
    EXPECT_EQ(recorder->GetBytesWritten(), 0u);
    Record(*ship, *recorder, 1, 0.01f);
    // The count covers frame bytes alone: 1000 frames of 32 bytes, without the 16 bytes of header.
    EXPECT_EQ(recorder->GetBytesWritten(), 1000u * 32u);
    Record(*ship, *recorder, 499, 0.01f);
    recorder->SetRecording(false);
    // After the one write, 1 + 499 = 500 frames are waiting, and the stop writes them although the
    // buffer is just half full.
    EXPECT_EQ(recorder->GetBytesWritten(), 1500u * 32u);

    const std::vector<SRecordedFrame> frames = FramesOf(ReadUserFile("output.dat"), 16);
    ASSERT_EQ(frames.size(), 1500u);
    // Steps of 499 check frames 0, 499, 998 and 1497, expecting x = 1, 500, 999 and 1498. That
    // samples both writes, so a lost or repeated frame where they join would shift the last value.
    for (size_t i = 0; i < frames.size(); i += 499)
        EXPECT_FLOAT_EQ(frames[i].Position.X, 1.0f + i);
}

TEST_F(DataRecording, StartingAgainKeepsOnAndAStopThenStartReplacesTheFile)
{
    CWorldObject* ship = NewObject("ship");
    CObjectComponent_DataRecorder* recorder = NewRecorder(*ship);
    recorder->SetSaveFileName("ghosts/lap.dat");
    recorder->SetExtraHeaderData("track", "north");
    recorder->SetRecording(true);
    Record(*ship, *recorder, 2, 0.5f);
    // Starting while already recording must neither reset the clock nor reopen the file. Two
    // updates of 0.5 have passed, so the clock stays at 1, and the four frames end up in one file.
    recorder->SetRecording(true);
    EXPECT_FLOAT_EQ(recorder->GetClock(), 1.0f);
    Record(*ship, *recorder, 2, 0.5f);
    recorder->SetRecording(false);
    // The offset is the header plus "track" and "north", each 5 letters and a closing zero.
    std::vector<SRecordedFrame> frames = FramesOf(ReadUserFile("ghosts/lap.dat"), 16 + 6 + 6);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_FLOAT_EQ(frames[3].Time, 1.5f);

    // A new file: header and entry again, times from 0.
    recorder->SetRecording(true);
    Record(*ship, *recorder, 1, 0.5f);
    // Leaving the world stops the recording.
    const CSmartPointer<CWorldObjectBase> keep(ship);
    // The smart pointer above keeps the object, and with it the recorder, alive after the world
    // lets go, so the recorder can still be asked for its state.
    CaptureStdoutOf([&] { TheWorld->RemoveObject(*ship, true, false); });
    EXPECT_FALSE(recorder->IsRecording());
    const Bytes file = ReadUserFile("ghosts/lap.dat");
    // Header, one entry of 6 + 6 bytes and one frame. An exact size shows that nothing of the
    // first recording's four frames is left.
    ASSERT_EQ(file.size(), 16u + 12u + 32u);
    EXPECT_EQ(SRecordedFrame::GetWord(file.data() + 8), 1u);
    frames = FramesOf(file, 28);
    EXPECT_FLOAT_EQ(frames[0].Time, 0.0f);
    // The clock starts over but the object does not: it made four steps in the first recording,
    // and this is its fifth.
    EXPECT_FLOAT_EQ(frames[0].Position.X, 5.0f);
}

TEST_F(DataRecording, NoBufferIsWrittenOnceTheFileHoldsFourMebibytesOfFrames)
{
    CWorldObject* ship = NewObject("ship");
    CObjectComponent_DataRecorder* recorder = NewRecorder(*ship);
    recorder->SetRecording(true);
    // 131 buffers stay below the limit, so the 132nd is written; nothing after it.
    Record(*ship, *recorder, 140000, 0.001f);
    recorder->SetRecording(false);
    // The limit is compared with what is already written, before the next buffer goes out. 131
    // buffers are 4,192,000 bytes, below 4,194,304, so one more is written and the total ends at
    // 4,224,000, slightly past the limit. The frames gathered after that are dropped, also at the
    // stop.
    EXPECT_EQ(recorder->GetBytesWritten(), 132u * 32000u);
    const Bytes file = ReadUserFile("output.dat");
    EXPECT_EQ(file.size(), 16u + 132u * 32000u);
}

TEST_F(DataRecording, FileThatCannotBeOpenedDropsFramesAndIsTriedAgainAtTheNextStart)
{
    CWorldObject* ship = NewObject("ship");
    CObjectComponent_DataRecorder* recorder = NewRecorder(*ship);
    // A folder where the file should be.
    const std::string blocked = UserPath("blocked.dat");
    CFile(CString(blocked.c_str())).ValidatePath();
    // Opening a folder for writing fails, which gives a dependable open error without relying on
    // file permissions.
    ASSERT_EQ(mkdir(blocked.c_str(), 0700), 0);
    recorder->SetSaveFileName("blocked.dat");
    recorder->SetRecording(true);
    // Recording and having an open file are separate states: a failed open still leaves the
    // recorder recording.
    EXPECT_TRUE(recorder->IsRecording());
    EXPECT_FALSE(recorder->IsFileOpen());
    // More than two full buffers, so the path that empties a full buffer also runs without a file.
    Record(*ship, *recorder, 2500, 0.01f);
    recorder->SetRecording(true);
    EXPECT_FALSE(recorder->IsFileOpen());
    recorder->SetRecording(false);
    EXPECT_EQ(recorder->GetBytesWritten(), 0u);

    // The folder has to go before the next start, so that the open can succeed. Succeeding at all
    // shows that it stayed empty, since rmdir refuses a folder with contents.
    ASSERT_EQ(rmdir(blocked.c_str()), 0);
    recorder->SetRecording(true);
    EXPECT_TRUE(recorder->IsFileOpen());
    Record(*ship, *recorder, 2, 0.01f);
    recorder->SetRecording(false);
    const std::vector<SRecordedFrame> frames = FramesOf(ReadUserFile("blocked.dat"), 16);
    ASSERT_EQ(frames.size(), 2u);
    // The object kept moving during the 2500 dropped updates. A first x of 2501 shows that none of
    // those frames was held back and written into the new file.
    EXPECT_FLOAT_EQ(frames[0].Position.X, 2501.0f);
}

TEST_F(DataRecording, PlaybackShowsPreviousPositionWithNextRotationAndNeverTheLastFrame)
{
    WriteUserFile("lap.dat", ThreeFrames());
    CWorldObject* ghost = NewObject("ghost");
    CObjectComponent_DataPlayback* playback = NewPlayback(*ghost, "lap.dat");
    ASSERT_TRUE(playback->IsLoaded());
    playback->SetPlaying(true);

    playback->Update(0.05f);
    // At clock 0 the playback stands between frames 0 and 1 with t = 0. The position is that of
    // frame 0, while the rotation is taken whole from frame 1 and not blended.
    ExpectNear(ghost->GetPosition(), C3DVector(0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(ghost->GetRotation().Z, 0.2f);
    EXPECT_FLOAT_EQ(playback->GetClock(), 0.05f);

    // Only the last frame is left: rewind, the owner stays and the clock is 0.
    ghost->SetPosition(C3DVector(-5.0f, 0.0f, 0.0f));
    // Each update moves on by at least one frame, even if the clock has not reached it. At 0.05
    // the pair 0 and 1 is used up, and frame 2 is the last, which is not played.
    playback->Update(0.05f);
    ExpectNear(ghost->GetPosition(), C3DVector(-5.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(playback->GetClock(), 0.0f);

    // After the rewind the previous frame is the last played (t 0.1), so t = 1 on the first frame.
    playback->Update(0.05f);
    // The factor is (0 - 0.1) / (0 - 0.1) = 1, which lands fully on frame 0. The rotation is now
    // frame 0's 0.1, where the first pass showed 0.2.
    ExpectNear(ghost->GetPosition(), C3DVector(0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(ghost->GetRotation().Z, 0.1f);

    for (int i = 0; i < 50; ++i)
    {
        playback->Update(0.05f);
        // The last frame lies at x = 20, so a bound just above 10 catches any blend towards it,
        // over many rewinds.
        EXPECT_LT(ghost->GetPosition().X, 10.5f);
    }
}

TEST_F(DataRecording, PlaybackStepsPastFramesBehindTheClockAndInterpolates)
{
    Bytes file = Header(2, 0);
    for (int i = 0; i < 6; ++i)
        PutFrame(file, Frame(10.0f * i, 0.1f * i, 0.0f));
    WriteUserFile("lap.dat", file);
    CWorldObject* ghost = NewObject("ghost");
    CObjectComponent_DataPlayback* playback = NewPlayback(*ghost, "lap.dat");
    playback->SetPlaying(true);
    playback->Update(0.25f);  // clock 0: frame at 0.1 is next, t = 0
    playback->Update(0.1f);   // clock 0.25: skips 0.2, lands between 0.2 and 0.3
    // Halfway between x = 20 and x = 30, as (0.25 - 0.2) / 0.1 = 0.5. The 0.1 passed to this
    // update is added to the clock afterwards; counting it first would give another position.
    EXPECT_NEAR(ghost->GetPosition().X, 25.0f, 1e-3f);
}

TEST_F(DataRecording, FramesWithoutATimeIntervalHoldTheEarlierFrameWhole)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The third frame carries the second's time, or no number at all.
    for (const float third : {0.1f, nan})
    {
        SCOPED_TRACE(third);
        Bytes file = Header(2, 0);
        // Frames 1 and 2 then have an interval of 0 or NaN between them, and dividing by it would
        // give a position that is not finite.
        const float times[] = {0.0f, 0.1f, third, 0.2f, 0.3f, 0.4f};
        for (int i = 0; i < 6; ++i)
            PutFrame(file, Frame(10.0f * i, times[i], 0.1f * (i + 1)));
        WriteUserFile("lap.dat", file);
        CWorldObject* ghost = NewObject("ghost");
        CObjectComponent_DataPlayback* playback = NewPlayback(*ghost, "lap.dat");
        playback->SetPlaying(true);
        playback->Update(0.05f);
        playback->Update(0.05f);
        // The second update stands between frames 1 and 2. With no usable interval it shows frame
        // 1 entirely, including its rotation of 0.2, where the normal rule would take frame 2's
        // 0.3.
        ExpectNear(ghost->GetPosition(), C3DVector(10.0f, 20.0f, 1.0f));
        EXPECT_FLOAT_EQ(ghost->GetRotation().Z, 0.2f) << "the earlier frame's rotation";
        // These updates go on past the broken frame. With a NaN time it is also the earlier end of
        // the next pair, so the owner must stay finite there too.
        for (int i = 0; i < 3; ++i)
        {
            playback->Update(0.05f);
            const C3DVector& at = ghost->GetPosition();
            EXPECT_TRUE(std::isfinite(at.X) && std::isfinite(at.Y) && std::isfinite(at.Z));
            EXPECT_TRUE(std::isfinite(ghost->GetRotation().Z));
        }
        // Each pass makes its own "ghost", so the one from this pass leaves the world first.
        CaptureStdoutOf([&] { TheWorld->RemoveObject(*ghost, true, false); });
    }
}

TEST_F(DataRecording, PlaybackThatIsNotPlayingKeepsItsClockAndOwner)
{
    WriteUserFile("lap.dat", ThreeFrames());
    CWorldObject* ghost = NewObject("ghost");
    CObjectComponent_DataPlayback* playback = NewPlayback(*ghost, "lap.dat");
    ghost->SetPosition(C3DVector(7.0f, 7.0f, 7.0f));
    // The file is loaded at this point, so it is the playing flag alone that keeps the clock at 0
    // and the owner where it was put.
    playback->Update(0.05f);
    EXPECT_FLOAT_EQ(playback->GetClock(), 0.0f);
    ExpectNear(ghost->GetPosition(), C3DVector(7.0f, 7.0f, 7.0f));
    playback->SetPlaying(true);
    playback->Update(0.05f);
    // Stopping is a pause: the clock stays at 0.05 instead of going back to 0.
    playback->SetPlaying(false);
    playback->Update(0.05f);
    EXPECT_FLOAT_EQ(playback->GetClock(), 0.05f);
}

TEST_F(DataRecording, VersionOneFilePlaysFromByteSixteenWithoutEntries)
{
    Bytes file = ThreeFrames(1);
    // If the loader trusted this count for version 1, it would read frame bytes as entry texts and
    // start the frames at the wrong place.
    SRecordedFrame::PutWord(file.data() + 8, 7);  // an entry count that version 1 does not have
    WriteUserFile("old.dat", file);
    CWorldObject* ghost = NewObject("ghost");
    CObjectComponent_DataPlayback* playback = NewPlayback(*ghost, "old.dat");
    EXPECT_TRUE(playback->HasFrames());
    EXPECT_EQ(playback->GetExtraHeaderData("vehicle"), CString::EmptyString);
    playback->SetPlaying(true);
    playback->Update(0.05f);
    // This is the rotation of the second frame, at byte 16 + 32 = 48. It comes out right only if
    // the frames are read from byte 16.
    EXPECT_FLOAT_EQ(ghost->GetRotation().Z, 0.2f);
}

TEST_F(DataRecording, ExtraHeaderDataIsFoundByExactKeyOnly)
{
    WriteUserFile("lap.dat", ThreeFrames());
    CWorldObject* ghost = NewObject("ghost");
    CObjectComponent_DataPlayback* playback = NewPlayback(*ghost, "lap.dat");
    EXPECT_EQ(playback->GetExtraHeaderData("vehicle"), CString("cars/red.obx"));
    // The comparison is case-sensitive, and a key that is not found gives the empty string, the
    // same as an entry whose value is empty.
    EXPECT_EQ(playback->GetExtraHeaderData("Vehicle"), CString::EmptyString);
    EXPECT_EQ(playback->GetExtraHeaderData("colour"), CString::EmptyString);
}

TEST_F(DataRecording, MissingFileIsLookedForAtEveryPlayingUpdate)
{
    CWorldObject* ghost = NewObject("ghost");
    CObjectComponent_DataPlayback* playback = NewPlayback(*ghost, "later.dat");
    EXPECT_FALSE(playback->IsLoaded());
    // A missing file is no lasting failure: while playing, each update that finds nothing loaded
    // tries again, so a file that appears later is picked up without a reload call.
    playback->SetPlaying(true);
    playback->Update(0.05f);
    EXPECT_FALSE(playback->IsLoaded());
    ExpectNear(ghost->GetPosition(), C3DVector(0.0f, 0.0f, 0.0f));

    WriteUserFile("later.dat", ThreeFrames());
    playback->Update(0.05f);
    EXPECT_TRUE(playback->IsLoaded());
    playback->Update(0.05f);
    // Frame 0 has x = 0 and y = 0 like the untouched owner, so it is the z of 1 that proves a
    // frame was applied.
    ExpectNear(ghost->GetPosition(), C3DVector(0.0f, 0.0f, 1.0f));

    // A reload that cannot open the file keeps what was loaded.
    std::remove(UserPath("later.dat").c_str());
    playback->ReloadData();
    // After a failed reload IsLoaded is false although the earlier header data can still be read,
    // so the flag does not mean that the playback is empty.
    EXPECT_FALSE(playback->IsLoaded());
    EXPECT_EQ(playback->GetExtraHeaderData("vehicle"), CString("cars/red.obx"));
}

TEST_F(DataRecording, RecorderFileReplaysOnAnotherObject)
{
    CWorldObject* ship = NewObject("ship");
    CObjectComponent_DataRecorder* recorder = NewRecorder(*ship);
    recorder->SetSaveFileName("run.dat");
    recorder->SetExtraHeaderData("vehicle", "cars/blue.obx");
    recorder->SetRecording(true);
    Record(*ship, *recorder, 10, 0.1f);
    recorder->SetRecording(false);

    CWorldObject* ghost = NewObject("ghost");
    CObjectComponent_DataPlayback* playback = NewPlayback(*ghost, "run.dat");
    EXPECT_EQ(playback->GetExtraHeaderData("vehicle"), CString("cars/blue.obx"));
    EXPECT_EQ(playback->GetFrameSize(), 32u);
    playback->SetPlaying(true);
    for (int i = 0; i < 5; ++i)
        playback->Update(0.1f);
    // The recorded frames run from x = 1 at time 0 to x = 10 at 0.9. The fifth update plays at
    // clock 0.4, where the object stood at x = 5.
    EXPECT_NEAR(ghost->GetPosition().X, 5.0f, 1e-3f);
}

TEST_F(DataRecording, BrokenFilesLoadWithNoFramesAndLeaveTheOwnerAlone)
{
    // The value's three letters run to the end of the file with no closing zero, so the reader
    // must stop at the file's size.
    Bytes unterminated = Header(2, 1);
    PutText(unterminated, "vehicle");
    unterminated.insert(unterminated.end(), {'c', 'a', 'r'});
    // The count promises far more entries than the bytes can hold. The reader has to give up when
    // the data ends, not loop or reserve memory by the count.
    Bytes hugeCount = Header(2, 0xFFFFFFFFu);
    PutText(hugeCount, "a");
    PutText(hugeCount, "b");
    PutFrame(hugeCount, Frame(1.0f, 0.0f, 0.0f));
    Bytes shortFrame = Header(2, 0);
    // 20 of the 32 bytes of a frame: the header is valid, but no frame is complete.
    shortFrame.resize(shortFrame.size() + 20, 0);
    const struct
    {
        const char* Name;
        Bytes File;
        const char* Part;
    } Cases[] = {
        {"empty", {}, "header"},
        {"short header", Bytes(10, 1), "header"},
        {"unterminated entry", unterminated, "entry table"},
        {"huge entry count", hugeCount, "entry table"},
        {"short first frame", shortFrame, "first frame"},
    };
    for (const auto& test : Cases)
    {
        SCOPED_TRACE(test.Name);
        WriteUserFile("bad.dat", test.File);
        CWorldObject* ghost = NewObject("ghost");
        ghost->SetPosition(C3DVector(3.0f, 3.0f, 3.0f));
        CObjectComponent_DataPlayback* playback = nullptr;
        // The log is captured around the attach because the file is read there, and each case must
        // warn exactly once and name the part that failed.
        std::string log = CaptureStdoutOf([&] { playback = NewPlayback(*ghost, "bad.dat"); });
        EXPECT_EQ(CountOccurrences(log, std::string("WARNING: recording bad.dat")), 1u) << log;
        EXPECT_NE(log.find(test.Part), std::string::npos) << log;
        // A broken file counts as loaded, just without frames. That keeps playing updates from
        // reading it again, which is why the log below must stay empty.
        EXPECT_TRUE(playback->IsLoaded());
        EXPECT_FALSE(playback->HasFrames());
        playback->SetPlaying(true);
        log = CaptureStdoutOf([&] {
            for (int i = 0; i < 3; ++i)
                playback->Update(0.1f);
        });
        EXPECT_EQ(log, "");
        ExpectNear(ghost->GetPosition(), C3DVector(3.0f, 3.0f, 3.0f));
        EXPECT_FLOAT_EQ(playback->GetClock(), 0.0f);
    }
}

TEST_F(DataRecording, RewindReturnsToTheFirstFrameAfterATableWithARepeatedKey)
{
    Bytes file = Header(2, 2);
    PutText(file, "a");
    PutText(file, "1");
    PutText(file, "a");
    PutText(file, "2");
    for (int i = 0; i < 3; ++i)
        PutFrame(file, Frame(10.0f * i, 0.1f * i, 0.1f * (i + 1)));
    WriteUserFile("twice.dat", file);
    CWorldObject* ghost = NewObject("ghost");
    CObjectComponent_DataPlayback* playback = NewPlayback(*ghost, "twice.dat");
    // The later of two equal keys wins, so two stored entries become one that can be looked up.
    EXPECT_EQ(playback->GetExtraHeaderData("a"), CString("2"));
    playback->SetPlaying(true);
    playback->Update(0.05f);
    playback->Update(0.05f);  // rewinds
    // The entries take 2 * 4 = 8 bytes, so the frames start at byte 24. A start worked out from
    // the one remaining key would be byte 20, and this update after the rewind would decode a
    // shifted frame.
    playback->Update(0.05f);
    ExpectNear(ghost->GetPosition(), C3DVector(0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(ghost->GetRotation().Z, 0.1f);
}

TEST_F(DataRecording, RecorderDestroyedWhileRecordingWritesWhatItGathered)
{
    // The test owns this object itself, so it can destroy it in the middle of a recording.
    std::unique_ptr<CWorldObject> ship(NewObject("ship", false));
    CObjectComponent_DataRecorder* recorder = NewRecorder(*ship);
    recorder->Activate(true);
    recorder->SetRecording(true);
    Record(*ship, *recorder, 3, 0.1f);
    CaptureStdoutOf([&] { ship.reset(); });
    // Three frames are far from filling a buffer, so nothing was written before the object went,
    // and its destruction has to write them. The recorder pointer is no longer valid here; the
    // file alone is checked.
    EXPECT_EQ(FramesOf(ReadUserFile("output.dat"), 16).size(), 3u);
}
