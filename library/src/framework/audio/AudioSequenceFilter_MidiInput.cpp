/*
 * Moves the queued messages into the block's buffer and leaves the queue empty for the next block.
 */
#include "framework/audio/AudioSequenceFilter_MidiInput.h"

IMPLEMENT_OBJECT_CLASS(CAudioSequenceFilter_MidiInput, &Class_CAudioSequencerFilter)

void CAudioSequenceFilter_MidiInput::Process(CMidiDataBuffer& midi, CAudioDataBuffer&,
                                             const CSequencerPlaybackSettings&)
{
    for (const CMidiMessage& message : pendingEvents)
        midi.AddEvent(message);
    // Swapping with an empty temporary also releases the queue's storage, which clear() would
    // keep.
    std::vector<CMidiMessage>().swap(pendingEvents);
}
