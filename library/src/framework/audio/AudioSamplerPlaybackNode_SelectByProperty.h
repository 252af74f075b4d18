#pragma once
// Hands the choice to the first input whose value compares true with a named playback property. A missing property
// reads as the text "default". The input's value is the left operand: GreaterThan matches when the value is greater
// than the property, and, since no value of one kind compares with another kind, whenever the kinds differ.

#include "framework/audio/AudioSamplerPlaybackNode.h"

#include <memory>
#include <vector>

class CAudioSamplerPlaybackNode_SelectByProperty : public CAudioSamplerPlaybackNode
{
public:
    DECLARE_OBJECT_CLASS()

    struct CPropertyEntry
    {
        // No value: the entry is passed over.
        std::unique_ptr<CProperty> Value;
        EComparison Compare = Equals;
        CSmartPointer<CAudioSamplerPlaybackNode> Node;
    };

    explicit CAudioSamplerPlaybackNode_SelectByProperty(const CIndexedString& name) : CAudioSamplerPlaybackNode(name)
    {
    }

    // A matching entry without a node ends the search with no effect.
    void Process(CAudioSamplePlaybackData& data, int note, int velocity,
                 const CManagedPropertyMap<CIndexedString>& properties) override;
    // "property_name", then every entry as "Input" with "index", its typed value and "compare" when it has a value,
    // and its node.
    void WriteToXML(CXmlElement& element, bool full) const override;
    // "compare" is any letter case of a comparison name; any other text reads as LessThanOrEquals.
    void ReadFromXML(const CXmlElement& element) override;

    static bool Matches(const CProperty& value, EComparison compare, const CProperty& property);

    CIndexedString PropertyName;
    std::vector<CPropertyEntry> Entries;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioSamplerPlaybackNode_SelectByProperty)
