#pragma once
// Sets the pitch scale from a named float playback property; any other kind, or none, leaves the pitch as it was.

#include "framework/audio/AudioSamplerPlaybackNode.h"

class CAudioSamplerPlaybackNode_PitchScaleFromProperty : public CAudioSamplerPlaybackNode
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioSamplerPlaybackNode_PitchScaleFromProperty(const CIndexedString& name)
        : CAudioSamplerPlaybackNode(name)
    {
    }

    void Process(CAudioSamplePlaybackData& data, int note, int velocity,
                 const CManagedPropertyMap<CIndexedString>& properties) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;

    CIndexedString PropertyName;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioSamplerPlaybackNode_PitchScaleFromProperty)
