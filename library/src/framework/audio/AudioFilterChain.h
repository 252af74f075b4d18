#pragma once
// A meta filter that runs its children in slot order on the same block: each sees the events and the sound of the
// ones before it.

#include "framework/audio/AudioFilterMeta.h"

class CAudioFilterChain : public CAudioFilterMeta
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioFilterChain(const CIndexedString& name) : CAudioFilterMeta(name) {}

    void Process(CMidiDataBuffer& midi, CAudioDataBuffer& audio, const CSequencerPlaybackSettings& settings) override;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioFilterChain)
