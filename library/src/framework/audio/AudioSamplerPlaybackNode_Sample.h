#pragma once
// Chooses one sound with its pitch scale, volume and priority, whatever the note.

#include "framework/audio/AudioSamplerPlaybackNode.h"
#include "framework/audio/ResourceObject_AudioData.h"

class CAudioSamplerPlaybackNode_Sample : public CAudioSamplerPlaybackNode
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioSamplerPlaybackNode_Sample(const CIndexedString& name) : CAudioSamplerPlaybackNode(name) {}

    // Sets the sample even when there is none, so the caller then plays nothing.
    void Process(CAudioSamplePlaybackData& data, int note, int velocity,
                 const CManagedPropertyMap<CIndexedString>& properties) override;
    // "resource" (the sound's path), "pitch", "volume", "priority".
    void WriteToXML(CXmlElement& element, bool full) const override;
    // A sound that cannot be loaded is logged and leaves the node without one; an absent "resource" leaves none too.
    void ReadFromXML(const CXmlElement& element) override;

    CSmartPointer<CResourceObject_AudioData> Resource;
    float Pitch = 1.0f;
    float Volume = 1.0f;
    int Priority = 1;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioSamplerPlaybackNode_Sample)
