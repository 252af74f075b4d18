#include "framework/audio/AudioSamplerPlaybackNode_KeyRanges.h"

#include "framework/io/XmlElement.h"

IMPLEMENT_OBJECT_CLASS(CAudioSamplerPlaybackNode_KeyRanges, &Class_CAudioSamplerPlaybackNode)

void CAudioSamplerPlaybackNode_KeyRanges::Process(CAudioSamplePlaybackData& data, int note, int velocity,
                                                  const CManagedPropertyMap<CIndexedString>& properties)
{
    for (const CKeyRange& range : Ranges)
        if (range.Min <= note && note <= range.Max && range.Node)
        {
            range.Node->Process(data, note, velocity, properties);
            return;
        }
}

void CAudioSamplerPlaybackNode_KeyRanges::WriteToXML(CXmlElement& element, bool full) const
{
    CAudioSamplerPlaybackNode::WriteToXML(element, full);
    for (size_t i = 0; i < Ranges.size(); ++i)
    {
        auto* input = new CXmlElement(CString("Input"));
        element.addChildElement(input);
        input->setAttribute(CString("index"), static_cast<int>(i));
        input->setAttribute(CString("min"), Ranges[i].Min);
        input->setAttribute(CString("max"), Ranges[i].Max);
        if (Ranges[i].Node)
            WriteChildXML(*input, *Ranges[i].Node, full);
    }
}

void CAudioSamplerPlaybackNode_KeyRanges::ReadFromXML(const CXmlElement& element)
{
    CAudioSamplerPlaybackNode::ReadFromXML(element);
    for (const CXmlElement* input = element.getFirstChild(); input; input = input->getNextElement())
    {
        if (!input->hasTagName("Input"))
            continue;
        const int index = ReadInputIndex(*input);
        if (index < 0)
            continue;
        if (Ranges.size() < static_cast<size_t>(index) + 1)
            Ranges.resize(static_cast<size_t>(index) + 1);
        CKeyRange& range = Ranges[static_cast<size_t>(index)];
        range.Min = input->getIntAttribute("min", 0);
        range.Max = input->getIntAttribute("max", 128);
        for (const CXmlElement* child = input->getFirstChild(); child; child = child->getNextElement())
            if (child->hasTagName("object"))
                if (CAudioSamplerPlaybackNode* node = CreateFromXML(*child))
                    range.Node = node;
    }
}
