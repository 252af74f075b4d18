#pragma once
// Collects notes sent from the user interface between blocks and hands them all to the next block, with the stamps
// they carry. Main thread only: there is no lock between AddEvent and Process.

#include "framework/audio/AudioSequencerFilter.h"

class CAudioSequenceFilter_MidiInput : public CAudioSequencerFilter
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioSequenceFilter_MidiInput(const CIndexedString& name) : CAudioSequencerFilter(name) {}

    // Appended in arrival order.
    void AddEvent(const CMidiMessage& message) { pendingEvents.push_back(message); }
    unsigned int GetNumPendingEvents() const { return static_cast<unsigned int>(pendingEvents.size()); }
    void Process(CMidiDataBuffer& midi, CAudioDataBuffer& audio, const CSequencerPlaybackSettings& settings) override;

private:
    std::vector<CMidiMessage> pendingEvents;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioSequenceFilter_MidiInput)
