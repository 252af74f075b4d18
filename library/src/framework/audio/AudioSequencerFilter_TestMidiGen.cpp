/*
 * Counts the frames of the blocks and adds a note once the count passes the interval, carrying the
 * surplus over to the next block.
 */
#include "framework/audio/AudioSequencerFilter_TestMidiGen.h"

#include "framework/audio/AudioUtil.h"

#include <cstdlib>

IMPLEMENT_OBJECT_CLASS(CAudioSequencerFilter_TestMidiGen, &Class_CAudioSequencerFilter)

void CAudioSequencerFilter_TestMidiGen::Process(CMidiDataBuffer& midi, CAudioDataBuffer& audio,
                                                const CSequencerPlaybackSettings& settings)
{
    sampleCounter += audio.GetNumFrames();
    const float dueFrames = static_cast<float>(settings.sampleRate) * interval;
    // A negative or unmeasurable interval is due at once rather than a conversion out of range.
    const unsigned int due = dueFrames >= 4294967040.0f ? 4294967040u
                             : dueFrames > 0.0f          ? static_cast<unsigned int>(dueFrames)
                                                         : 0u;
    // At 44100 Hz, an interval of 1 and blocks of 512 frames, 86 blocks make 44032 and add
    // nothing; the 87th makes 44544, adds a note and leaves 444 in the counter.
    if (sampleCounter <= due)
        return;
    CMidiMessage note;
    note.NoteOn(1, CAudioUtil::GetMajorScaleNote(60, std::rand() % 8), 128);
    note.SetTimeStamp(sampleCounter - due);
    midi.AddEvent(note);
    sampleCounter -= due;
}
