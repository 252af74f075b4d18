#pragma once
// Lets every input process the same choice in index order, so later inputs overwrite what earlier ones set.

#include "framework/audio/AudioSamplerPlaybackNode.h"

#include <vector>

class CAudioSamplerPlaybackNode_Mixer : public CAudioSamplerPlaybackNode
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioSamplerPlaybackNode_Mixer(const CIndexedString& name) : CAudioSamplerPlaybackNode(name) {}

    void Process(CAudioSamplePlaybackData& data, int note, int velocity,
                 const CManagedPropertyMap<CIndexedString>& properties) override;
    // One "Input" per slot that has a node; empty slots are left out.
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Each "Input" fills slot "index", growing the list with empty slots.
    void ReadFromXML(const CXmlElement& element) override;

    // Slots may be empty.
    std::vector<CSmartPointer<CAudioSamplerPlaybackNode>> Inputs;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioSamplerPlaybackNode_Mixer)
