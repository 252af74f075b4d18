#pragma once
// Lets one input, drawn at random, process the choice; read and written like the Mixer.

#include "framework/audio/AudioSamplerPlaybackNode_Mixer.h"

class CAudioSamplerPlaybackNode_SelectRandom : public CAudioSamplerPlaybackNode_Mixer
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioSamplerPlaybackNode_SelectRandom(const CIndexedString& name) : CAudioSamplerPlaybackNode_Mixer(name)
    {
    }

    // Slot rand() modulo the number of slots; an empty slot, or no slots at all, changes nothing.
    void Process(CAudioSamplePlaybackData& data, int note, int velocity,
                 const CManagedPropertyMap<CIndexedString>& properties) override;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioSamplerPlaybackNode_SelectRandom)
