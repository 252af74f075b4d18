/*
 * Declares a node whose scale is drawn anew for each call, with no regard to note, velocity or
 * properties.
 */
#pragma once
// Sets a pitch scale drawn from [Min, Max): Max itself is never drawn.

#include "framework/audio/AudioSamplerPlaybackNode.h"

class CAudioSamplerPlaybackNode_RandomPitchScale : public CAudioSamplerPlaybackNode
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioSamplerPlaybackNode_RandomPitchScale(const CIndexedString& name) : CAudioSamplerPlaybackNode(name)
    {
    }

    void Process(CAudioSamplePlaybackData& data, int note, int velocity,
                 const CManagedPropertyMap<CIndexedString>& properties) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;

    // Both bounds start at 1, so a new node sets the scale to 1. Nothing orders them: with Min
    // above Max the draw runs downwards from Min.
    float Min = 1.0f;
    float Max = 1.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioSamplerPlaybackNode_RandomPitchScale)
