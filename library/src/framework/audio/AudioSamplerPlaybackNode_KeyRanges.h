#pragma once
// Hands the choice to the first input whose note range holds the note.

#include "framework/audio/AudioSamplerPlaybackNode.h"

#include <vector>

class CAudioSamplerPlaybackNode_KeyRanges : public CAudioSamplerPlaybackNode
{
public:
    DECLARE_OBJECT_CLASS()

    // Min and Max are both inclusive; a slot with Min above Max never matches.
    struct CKeyRange
    {
        int Min = 0;
        int Max = 128;
        CSmartPointer<CAudioSamplerPlaybackNode> Node;
    };

    explicit CAudioSamplerPlaybackNode_KeyRanges(const CIndexedString& name) : CAudioSamplerPlaybackNode(name) {}

    // A range that holds the note but has no node is passed over.
    void Process(CAudioSamplePlaybackData& data, int note, int velocity,
                 const CManagedPropertyMap<CIndexedString>& properties) override;
    // Every slot as "Input" with "index", "min" and "max"; a slot without a node has no "object".
    void WriteToXML(CXmlElement& element, bool full) const override;
    // "min" and "max" take their defaults (0, 128) when absent, even over a slot read before.
    void ReadFromXML(const CXmlElement& element) override;

    std::vector<CKeyRange> Ranges;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioSamplerPlaybackNode_KeyRanges)
