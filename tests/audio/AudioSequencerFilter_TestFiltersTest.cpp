// The sequencer's ready-made filters: the note generator's timing and scale, and the sample trigger's voices, their
// start frames, read steps, channel mapping, gain and reuse.

#include "framework/audio/AudioSequencerFilter_TestMidiGen.h"
#include "framework/audio/AudioSequencerFilter_TestTriggerSound.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

namespace
{
// 16-bit data whose frame f holds f + 1 on channel 0 and -(f + 1) on channel 1.
CResourceObject_AudioData* NewRamp(unsigned int frames, unsigned int channels)
{
    auto* data = new CResourceObject_AudioData(CString("ramp"));
    auto* bytes = new unsigned char[frames * channels * 2];
    for (unsigned int f = 0; f < frames; ++f)
        for (unsigned int c = 0; c < channels; ++c)
        {
            // Counting from f + 1 keeps frame 0 different from silence, and the sign tells the two
            // channels apart. The value has to fit 16 bits, so a ramp may have at most 32767
            // frames; the longest used here has 20000.
            const short value = static_cast<short>(c == 0 ? f + 1 : -static_cast<int>(f + 1));
            // The low byte goes first: frame 299 on channel 0 holds 300 = 0x012C and is stored as
            // 2C 01.
            bytes[2 * (f * channels + c)] = static_cast<unsigned char>(value & 0xFF);
            bytes[2 * (f * channels + c) + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
        }
    data->SetAudioData(bytes, frames * channels * 2);
    data->SetBytesPerSample(2);
    data->SetNumChannels(channels);
    data->SetSampleRate(22050.0f);
    return data;
}

// What the ramp's channel holds at a frame, as the trigger mixes it at volume 1.
float Ramp(unsigned int frame, unsigned int channel = 0)
{
    // Dividing by 32768 turns the 16-bit value into a fraction of full scale, and 0.3 is the gain
    // expected of the mix. Frame 3095 of channel 0 gives 3096 / 32768 * 0.3, about 0.0283.
    return (channel == 0 ? 1.0f : -1.0f) * (frame + 1) / 32768.0f * 0.3f;
}

// Chooses one sample, pitch and volume for every note.
class CChooser : public CAudioSamplerPlaybackNode
{
public:
    void Process(CAudioSamplePlaybackData& data, int note, int, const CManagedPropertyMap<CIndexedString>&) override
    {
        // The note is recorded before the sample is looked at, so a test can tell a note that
        // found no sample from one that was not passed on.
        Notes.push_back(note);
        // Without a sample the data is left as the caller made it, which is how a test gets a note
        // with nothing to play.
        if (Sample)
            data.AudioData = Sample.Get();
        data.PitchScale = Pitch;
        data.Volume = Volume;
    }
    CSmartPointer<CResourceObject_AudioDataBase> Sample;
    float Pitch = 1.0f;
    float Volume = 1.0f;
    std::vector<int> Notes;
};

// The time is in frames from the start of the block the event is given to: 1000 sounds at frame
// 1000 of that block.
CMidiMessage NoteAt(double time, int note = 60)
{
    CMidiMessage message;
    message.NoteOn(1, note, 100);
    message.SetTimeStamp(time);
    return message;
}

class TestFilters : public testing::Test
{
protected:
    void SetUp() override
    {
        // The piano's sample player is a loose file the temporary folder does not have.
        CaptureStdoutOf([&] { Trigger.reset(new CAudioSequencerFilter_TestTriggerSound(Named("trigger"))); });
        // No player could be loaded, so what the tests hear comes from the player set below.
        EXPECT_EQ(Trigger->GetSamplePlayer(), nullptr);
        Player = new CResourceObject_AudioSamplePlayer(CString("player"));
        // The raw pointer stays in the fixture so that a test can change the sample, pitch and
        // volume between blocks.
        Chooser = new CChooser();
        Player->SetRootNode(Chooser);
        Trigger->SetSamplePlayer(Player.Get());
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the trigger, the player and
        // the chooser still exist at this point.
        CaptureStdoutOf([] { CResourceObject::ResourceManager.DeleteResources(); });
    }

    // One block with the given events, on a cleared buffer.
    void Block(const std::vector<CMidiMessage>& events)
    {
        // Events belong to one block only. What lasts from block to block is the trigger's voices,
        // so an empty event list plays on the notes already started.
        Midi.Clear();
        for (const CMidiMessage& event : events)
            Midi.AddEvent(event);
        Audio.ZeroData();
        Trigger->Process(Midi, Audio, Settings);
    }
    float Left(unsigned int frame) const { return Audio.GetSampleData(0)[frame]; }
    float Right(unsigned int frame) const { return Audio.GetSampleData(1)[frame]; }

    // Declared first, so it is made before the other members and destroyed after them; SetUp
    // already runs inside the temporary folder.
    CTempWorkingFolder Folder;
    std::unique_ptr<CAudioSequencerFilter_TestTriggerSound> Trigger;
    CSmartPointer<CResourceObject_AudioSamplePlayer> Player;
    CChooser* Chooser = nullptr;
    CMidiDataBuffer Midi;
    CAudioDataBuffer Audio{4096, 2};
    // The ramps are marked 22050 Hz, yet the tests expect one sample frame per output frame at
    // pitch 1: the read step comes from the pitch alone.
    CSequencerPlaybackSettings Settings{44100};
};
} // namespace

TEST(AudioSequencerFilter_TestMidiGen, AddsOneScaleNoteWhenTheIntervalRunsOutAndKeepsTheRest)
{
    // A fixed seed makes the chosen notes repeat from run to run on one platform, which the count
    // of different notes at the end relies on.
    std::srand(7);
    CAudioSequencerFilter_TestMidiGen generator(Named("gen"));
    CMidiDataBuffer midi;
    CAudioDataBuffer audio(4096, 2);
    const CSequencerPlaybackSettings settings(44100);
    // Ten blocks are 40960 frames, still short of the 44100 that one second takes at this rate.
    for (int block = 1; block <= 10; ++block)
    {
        generator.Process(midi, audio, settings);
        ASSERT_EQ(midi.GetNumEvents(), 0u) << block;
    }
    generator.Process(midi, audio, settings);
    ASSERT_EQ(midi.GetNumEvents(), 1u);
    const CMidiMessage& note = midi.GetEvent(0);
    // Eleven blocks make 45056 frames, 956 more than the interval of 44100. That excess is both
    // the note's stamp and what the counter keeps towards the next note.
    EXPECT_EQ(note.GetTimeStamp(), 956.0);
    EXPECT_EQ(generator.sampleCounter, 956u);
    EXPECT_TRUE(note.IsNoteOn());
    // 0x90 is a note-on for the first MIDI channel, which the status byte's low four bits count
    // from 0.
    EXPECT_EQ(note.GetStatus(), 0x90);
    EXPECT_EQ(note.GetVelocity(), 127);

    // Every note is one of C major from 60 to 72, at most one per block, inside the block while the interval is longer
    // than a block.
    const std::set<int> scale = {60, 62, 64, 65, 67, 69, 71, 72};
    std::set<int> heard;
    // 0.1 seconds are 4410 frames, just over a block of 4096, so no block can complete two
    // intervals.
    generator.interval = 0.1f;
    int notes = 0;
    for (int block = 0; block < 200; ++block)
    {
        midi.Clear();
        generator.Process(midi, audio, settings);
        ASSERT_LE(midi.GetNumEvents(), 1u);
        notes += static_cast<int>(midi.GetNumEvents());
        if (midi.GetNumEvents() == 0)
            continue;
        heard.insert(midi.GetEvent(0).GetNoteNumber());
        ASSERT_LT(midi.GetEvent(0).GetTimeStamp(), 4096.0);
    }
    // The counter still holds 956 from before: 956 + 200 * 4096 = 820156 frames, and 820156 / 4410
    // is 185.97, so 185 whole intervals have run out.
    EXPECT_EQ(notes, 185) << "200 blocks of 4096 frames hold 185 intervals of 4410";
    for (int note : heard)
        EXPECT_EQ(scale.count(note), 1u) << note;
    // The choice is random, so only more than half of the eight notes are asked for, not all of
    // them.
    EXPECT_GT(heard.size(), 4u);
}

TEST_F(TestFilters, ANoteStartsAtItsStampAndTheVoicePlaysOnFromFrameZeroOfTheNextBlock)
{
    // Long enough to outlast both blocks: the voice has read only 7192 frames at the end of the
    // second.
    Chooser->Sample = NewRamp(20000, 1);
    Block({NoteAt(1000)});
    ASSERT_EQ(Trigger->GetVoices().size(), 1u);
    EXPECT_EQ(Left(999), 0.0f);
    EXPECT_FLOAT_EQ(Left(1000), Ramp(0));
    EXPECT_FLOAT_EQ(Left(4095), Ramp(3095));
    EXPECT_FLOAT_EQ(Right(1000), Ramp(0)) << "a mono sample plays on both channels";
    // The block had 4096 - 1000 = 3096 frames left after the stamp, and the voice read one sample
    // frame for each.
    EXPECT_EQ(Trigger->GetVoices()[0].position, 3096u);
    // The offset counts only in the block where the voice starts. If it stayed at 1000, the next
    // block would open with a gap of 1000 silent frames.
    EXPECT_EQ(Trigger->GetVoices()[0].startOffset, 0u);
    EXPECT_TRUE(Trigger->GetVoices()[0].active);

    Block({});
    EXPECT_FLOAT_EQ(Left(0), Ramp(3096));
    EXPECT_EQ(Trigger->GetVoices()[0].position, 7192u);
}

TEST_F(TestFilters, ThePitchStepsTheReadPositionWithoutInterpolation)
{
    // Each read is the frame number times the pitch with the fraction cut off: at 1.5 the
    // positions 0, 1.5, 3, 4.5 and 6 read frames 0, 1, 3, 4 and 6.
    const struct
    {
        float Pitch;
        unsigned int Reads[5];
    } cases[] = {{2.0f, {0, 2, 4, 6, 8}}, {0.5f, {0, 0, 1, 1, 2}}, {1.5f, {0, 1, 3, 4, 6}}};
    Chooser->Sample = NewRamp(100, 1);
    for (const auto& c : cases)
    {
        // A new trigger has no voices, so each pitch is heard alone. It also has no sample player
        // until the next line gives it one.
        CaptureStdoutOf([&] { Trigger.reset(new CAudioSequencerFilter_TestTriggerSound(Named("trigger"))); });
        Trigger->SetSamplePlayer(Player.Get());
        Chooser->Pitch = c.Pitch;
        Block({NoteAt(0)});
        for (unsigned int f = 0; f < 5; ++f)
            EXPECT_FLOAT_EQ(Left(f), Ramp(c.Reads[f])) << c.Pitch << " frame " << f;
    }
}

TEST_F(TestFilters, AStereoSamplePlaysItsChannelsLeftAndRightAtThreeTenthsOfItsVolume)
{
    Chooser->Sample = NewRamp(100, 2);
    Chooser->Volume = 0.5f;
    Block({NoteAt(0)});
    EXPECT_FLOAT_EQ(Left(10), 0.5f * Ramp(10, 0));
    EXPECT_FLOAT_EQ(Right(10), 0.5f * Ramp(10, 1));
    // The last of the 100 frames plays at output frame 99.
    EXPECT_EQ(Left(100), 0.0f) << "past the sample's end";
}

TEST_F(TestFilters, SixteenVoicesAtMostAndAFinishedVoiceFreesItsSlot)
{
    Chooser->Sample = NewRamp(1000, 1);
    std::vector<CMidiMessage> notes;
    // Notes 40 to 56 are seventeen, one more than there are voices.
    for (int i = 0; i < 17; ++i)
        notes.push_back(NoteAt(0, 40 + i));
    Block(notes);
    ASSERT_EQ(Trigger->GetVoices().size(), 16u);
    // Equal stamps keep the first note first and the rest in reverse: the buffer's last note is the one dropped.
    const int dropped = Midi.GetEvent(16).GetNoteNumber();
    EXPECT_EQ(Trigger->FindVoiceIndex(static_cast<unsigned int>(dropped)), -1);
    for (unsigned int i = 0; i < 16; ++i)
        EXPECT_EQ(Trigger->FindVoiceIndex(static_cast<unsigned int>(Midi.GetEvent(i).GetNoteNumber())),
                  static_cast<int>(i));
    // All sixteen voices start at frame 0 and so read the same sample frame, which adds up to
    // sixteen times its value. The tolerance allows for rounding in the sum.
    EXPECT_NEAR(Left(5), 16 * Ramp(5), 1e-6);
    // 1000 frames are fewer than the 4096 played: every voice is done after the block.
    for (const auto& voice : Trigger->GetVoices())
        EXPECT_FALSE(voice.active);

    // The list of voices stays at sixteen because the new note takes over the first finished one,
    // index 0. It reads 4096 - 3500 = 596 of the 1000 frames, so it is still active after the
    // block.
    Block({NoteAt(3500, 90)});
    EXPECT_EQ(Trigger->GetVoices().size(), 16u);
    ASSERT_EQ(Trigger->FindVoiceIndex(90), 0);
    EXPECT_TRUE(Trigger->GetVoices()[0].active);
    EXPECT_EQ(Trigger->GetVoices()[0].position, 596u);
    EXPECT_FLOAT_EQ(Left(3500), Ramp(0));
}

TEST_F(TestFilters, AFinishedVoiceIsMixedNoMore)
{
    Chooser->Sample = NewRamp(1000, 1);
    Block({NoteAt(0)});
    ASSERT_EQ(Trigger->GetVoices().size(), 1u);
    EXPECT_FALSE(Trigger->GetVoices()[0].active);
    const unsigned int played = Trigger->GetVoices()[0].position;
    for (int block = 0; block < 3; ++block)
        Block({});
    EXPECT_EQ(Trigger->GetVoices()[0].position, played) << "the read position stays where the sample ended";
    EXPECT_EQ(Left(0), 0.0f);
}

TEST_F(TestFilters, NoteOffsAreIgnoredAndANoteWithoutSampleOrRootTakesNoVoice)
{
    CMidiMessage off;
    off.NoteOff(1, 60);
    Chooser->Sample = NewRamp(100, 1);
    Block({off});
    EXPECT_TRUE(Trigger->GetVoices().empty());

    Chooser->Sample = nullptr;
    // This player has no root node, so there is nothing to ask for a sample.
    CSmartPointer<CResourceObject_AudioSamplePlayer> empty(new CResourceObject_AudioSamplePlayer(CString("empty")));
    Trigger->SetSamplePlayer(empty.Get());
    Block({NoteAt(0)});
    EXPECT_TRUE(Trigger->GetVoices().empty()) << "no root";

    CSmartPointer<CResourceObject_AudioSamplePlayer> silent(new CResourceObject_AudioSamplePlayer(CString("silent")));
    auto* chooser = new CChooser();
    silent->SetRootNode(chooser);
    Trigger->SetSamplePlayer(silent.Get());
    Block({NoteAt(0)});
    // The chooser was asked once, so the voice is missing because no sample was chosen, not
    // because the note was skipped.
    EXPECT_EQ(chooser->Notes.size(), 1u);
    EXPECT_TRUE(Trigger->GetVoices().empty()) << "no sample chosen";
}

TEST_F(TestFilters, AStampPastTheBlockWaitsForTheBlockItFallsIn)
{
    Chooser->Sample = NewRamp(20000, 1);
    // One stamp lies 10 frames into the next block, one before this block, and one far beyond what
    // an unsigned frame count can hold.
    Block({NoteAt(4096 + 10), NoteAt(-5.0, 61), NoteAt(1e30, 62)});
    ASSERT_EQ(Trigger->GetVoices().size(), 3u);
    // These references point into the trigger's list of voices. They stay good over the second
    // block because it brings no notes, so no voice is added.
    const auto& later = Trigger->GetVoices()[static_cast<size_t>(Trigger->FindVoiceIndex(60))];
    const auto& early = Trigger->GetVoices()[static_cast<size_t>(Trigger->FindVoiceIndex(61))];
    const auto& never = Trigger->GetVoices()[static_cast<size_t>(Trigger->FindVoiceIndex(62))];
    EXPECT_FLOAT_EQ(Left(0), Ramp(0)) << "a negative stamp starts at the block's start";
    EXPECT_EQ(early.position, 4096u);
    EXPECT_EQ(later.position, 0u);
    // The wait is counted down by one block: 4106 - 4096 leaves 10, a place inside the next block.
    EXPECT_EQ(later.startOffset, 10u);
    EXPECT_EQ(never.position, 0u);
    Block({});
    EXPECT_FLOAT_EQ(Left(9), Ramp(4105));
    // Two voices sound here: the early one has reached frame 4096 + 10, and the later one begins
    // with its frame 0.
    EXPECT_FLOAT_EQ(Left(10), Ramp(4106) + Ramp(0));
    EXPECT_EQ(later.position, 4086u);
    EXPECT_EQ(never.position, 0u);
}
