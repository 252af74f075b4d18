#pragma once
// Sets the pitch scale that plays a sample recorded at note Base at the pitch of the evaluated note.

#include "framework/audio/AudioSamplerPlaybackNode.h"

class CAudioSamplerPlaybackNode_PitchScaleFromNote : public CAudioSamplerPlaybackNode
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioSamplerPlaybackNode_PitchScaleFromNote(const CIndexedString& name);

    void Process(CAudioSamplePlaybackData& data, int note, int velocity,
                 const CManagedPropertyMap<CIndexedString>& properties) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;

    int GetBase() const { return Base; }
    // Also sets the base's frequency.
    void SetBase(int base);

private:
    int Base = 96;
    float BaseFrequency = 0.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioSamplerPlaybackNode_PitchScaleFromNote)
