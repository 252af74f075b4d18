#pragma once
// Makes sound without input: about once per interval it adds a random note of C major from middle C to the block's
// events, at the frame where the interval ran out.

#include "framework/audio/AudioSequencerFilter.h"

class CAudioSequencerFilter_TestMidiGen : public CAudioSequencerFilter
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioSequencerFilter_TestMidiGen(const CIndexedString& name) : CAudioSequencerFilter(name) {}

    // At most one note per block; one rand() draw per note.
    void Process(CMidiDataBuffer& midi, CAudioDataBuffer& audio, const CSequencerPlaybackSettings& settings) override;

    // Frames since the last note, less the interval.
    unsigned int sampleCounter = 0;
    // Seconds between notes.
    float interval = 1.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioSequencerFilter_TestMidiGen)
