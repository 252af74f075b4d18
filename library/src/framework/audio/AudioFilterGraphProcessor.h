#pragma once
// Buffers for running a filter graph apart from the sequencer component, which keeps its own; processing through it
// has no effect.

#include "framework/audio/AudioDataBuffer.h"
#include "framework/audio/MidiDataBuffer.h"

class CAudioSequencerFilter;

class CAudioFilterGraphProcessor
{
public:
    CAudioFilterGraphProcessor() : audioBuffer(8192, 2) {}
    virtual ~CAudioFilterGraphProcessor() = default;

    void Process(CAudioSequencerFilter*) {}

    CAudioDataBuffer audioBuffer;
    CMidiDataBuffer midiBuffer;
};
