#pragma once
// Base of the sequencer's filters: for each block a filter reads and adds note events and mixes sound into the block's
// float samples. A plain filter does nothing. Graphs of filters are read from object templates; see CAudioFilterMeta.

#include "framework/audio/AudioDataBuffer.h"
#include "framework/audio/MidiDataBuffer.h"
#include "framework/core/ObjectBase.h"

#include <vector>

class CSequencerPlaybackSettings
{
public:
    explicit CSequencerPlaybackSettings(unsigned int rate) : sampleRate(rate) {}

    unsigned int sampleRate;
};

class CAudioSequencerFilter : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioSequencerFilter(const CIndexedString& name) : CObjectBase(name) {}

    // A filter below this one of that name (name and number as text); null here.
    virtual CAudioSequencerFilter* GetChildByName(const CString&) { return nullptr; }
    // The filter's work for one block.
    virtual void Process(CMidiDataBuffer&, CAudioDataBuffer&, const CSequencerPlaybackSettings&) {}

    // Grows the list with empty slots to index + 1 when needed. Nothing reads the outputs while processing.
    void AddOutput(unsigned int index, CAudioSequencerFilter* filter);
    unsigned int GetNumOutputs() const { return static_cast<unsigned int>(outputs.size()); }
    // Null out of range or for an empty slot.
    CAudioSequencerFilter* GetOutput(unsigned int index) const
    {
        return index < outputs.size() ? outputs[index].Get() : nullptr;
    }

private:
    std::vector<CWeakPointer<CAudioSequencerFilter> > outputs;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioSequencerFilter)
