// Note messages as the sequencer's controls make them, the block's event buffer and its ordering, and the float
// sample block.

#include "framework/audio/AudioDataBuffer.h"
#include "framework/audio/MidiDataBuffer.h"

#include <gtest/gtest.h>

#include <vector>

// The first two tests drive CMidiMessage alone: NoteOn and NoteOff write a message, and the
// getters read it back. The buffer tests then stamp messages with times, add them through AddEvent
// and read the resulting order by index, where FindMessage gives the position that a time belongs
// to. The last test fills and zeroes a CAudioDataBuffer.
TEST(MidiMessage, NoteOnAndOffFoldChannelNoteAndVelocityIntoRange)
{
    // Channels count from 1 and are clamped to 1..16 before they become the low status bits: 0
    // gives 0x90 and 17 gives 0x9F. Velocity is clamped to 0..127, but the note wraps at 128, so
    // 200 becomes 72.
    const struct
    {
        bool On;
        int Channel, Note, Velocity;
        int Status, WantNote, WantVelocity;
    } cases[] = {
        {true, 0, 60, 200, 0x90, 60, 127},  {true, 17, 200, -5, 0x9F, 72, 0}, {true, 1, 69, 128, 0x90, 69, 127},
        {true, 16, 0, 64, 0x9F, 0, 64},     {false, 3, 64, 99, 0x82, 64, 0},  {false, -4, 127, 0, 0x80, 127, 0},
    };
    for (const auto& c : cases)
    {
        // Starts as a different kind of message with a time stamp of 77, so the checks show that
        // NoteOn and NoteOff replace every field, the stamp included.
        CMidiMessage message(0xB3, 1, 2, 77.0);
        if (c.On)
            message.NoteOn(c.Channel, c.Note, c.Velocity);
        else
            message.NoteOff(c.Channel, c.Note);
        EXPECT_EQ(message.GetStatus(), c.Status) << c.Channel << " " << c.Note;
        EXPECT_EQ(message.GetNoteNumber(), c.WantNote);
        EXPECT_EQ(message.GetVelocity(), c.WantVelocity);
        EXPECT_EQ(message.GetTimeStamp(), 0.0);
        EXPECT_EQ(message.IsNoteOn(), c.On);
        EXPECT_EQ(message.IsNoteOff(), !c.On);
    }
}

TEST(MidiMessage, VelocityIsReadOnlyFromNoteMessages)
{
    CMidiMessage silentOn;
    silentOn.NoteOn(1, 60, 0);
    // A note-on with velocity 0 stays a note-on here; it is not turned into a note-off.
    EXPECT_TRUE(silentOn.IsNoteOn());
    EXPECT_EQ(silentOn.GetVelocity(), 0);

    const CMidiMessage control(0xB0, 7, 100, 0.0);
    EXPECT_FALSE(control.IsNoteOn());
    EXPECT_FALSE(control.IsNoteOff());
    // The third byte of a control message is 100, yet it must not be read as a velocity.
    EXPECT_EQ(control.GetVelocity(), 0);
    EXPECT_EQ(control.GetFloatVelocity(), 0.0f);

    CMidiMessage loud;
    loud.NoteOn(1, 60, 127);
    EXPECT_FLOAT_EQ(loud.GetFloatVelocity(), 1.0f);
}

namespace
{
// The note number serves as a label, so a test can tell events with equal stamps apart.
CMidiMessage Stamped(double time, unsigned char note)
{
    return CMidiMessage(0x90, note, 100, time);
}

std::vector<int> Notes(const CMidiDataBuffer& buffer)
{
    std::vector<int> notes;
    for (unsigned int i = 0; i < buffer.GetNumEvents(); ++i)
        notes.push_back(buffer.GetEvent(i).GetNoteNumber());
    return notes;
}
} // namespace

TEST(MidiDataBuffer, AddEventKeepsStampOrderAndPutsALaterEqualStampBehindTheFirst)
{
    CMidiDataBuffer buffer;
    buffer.AddEvent(Stamped(5, 1));
    buffer.AddEvent(Stamped(2, 2));
    buffer.AddEvent(Stamped(9, 3));
    buffer.AddEvent(Stamped(2, 4));
    EXPECT_EQ(Notes(buffer), (std::vector<int>{2, 4, 1, 3}));

    CMidiDataBuffer same;
    for (unsigned char note : {10, 11, 12})
        same.AddEvent(Stamped(0, note));
    // The third event goes directly behind the first, not at the end, so three equal stamps do not
    // keep their insertion order.
    EXPECT_EQ(Notes(same), (std::vector<int>{10, 12, 11}));

    same.Clear();
    EXPECT_EQ(same.GetNumEvents(), 0u);
}

TEST(MidiDataBuffer, FindMessageBisectsToTheLastEarlierMessage)
{
    CMidiDataBuffer buffer;
    EXPECT_EQ(buffer.FindMessage(1.0), 0u) << "an empty buffer answers its end";
    for (double t : {1.0, 3.0, 5.0})
        buffer.AddEvent(Stamped(t, static_cast<unsigned char>(t)));
    // With stamps 1, 3 and 5, time 5 answers index 1 because the message found must be strictly
    // earlier. Times 0 and 1 have no earlier message and answer 0 as well, so a 0 does not prove
    // that one exists.
    const struct
    {
        double Time;
        unsigned int Index;
    } cases[] = {{4, 1}, {1, 0}, {0, 0}, {6, 2}, {5, 1}, {3.5, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(buffer.FindMessage(c.Time), c.Index) << c.Time;
}

TEST(MidiDataBuffer, GetEventOutOfRangeIsTheEmptyMessage)
{
    CMidiDataBuffer buffer;
    for (int i = 0; i < 5; ++i)
        buffer.AddEvent(Stamped(i, 60));
    const CMidiMessage& past = buffer.GetEvent(5);
    // Comparing addresses shows that the shared static message itself is returned, not a copy of
    // it.
    EXPECT_EQ(&past, &CMidiMessage::EmptyMessage);
    EXPECT_FALSE(past.IsNoteOn());
    EXPECT_FALSE(past.IsNoteOff());
}

TEST(AudioDataBuffer, ZeroDataClearsEveryChannelAndMissingChannelsAreNull)
{
    CAudioDataBuffer buffer(4096, 2);
    ASSERT_EQ(buffer.GetNumChannels(), 2u);
    // No value written here is 0, so a sample that ZeroData missed would show.
    for (unsigned int c = 0; c < 2; ++c)
        for (unsigned int i = 0; i < 4096; ++i)
            buffer.GetSampleData(c)[i] = 0.25f + i;
    buffer.ZeroData();
    for (unsigned int c = 0; c < 2; ++c)
        for (unsigned int i = 0; i < 4096; ++i)
            ASSERT_EQ(buffer.GetSampleData(c)[i], 0.0f) << c << " " << i;
    EXPECT_EQ(buffer.GetSampleData(2), nullptr);
}
