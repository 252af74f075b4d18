/*
 * Routes a note to at most one child node by testing the slots of Ranges in index order, and saves
 * and restores those slots as child elements of the node's XML. The order of Ranges decides when
 * ranges overlap: with 0 to 60 before 60 to 128, note 60 goes to the first.
 */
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
            // Without the return, a later range that also holds the note would process the same
            // data and could overwrite this choice.
            return;
        }
}

void CAudioSamplerPlaybackNode_KeyRanges::WriteToXML(CXmlElement& element, bool full) const
{
    CAudioSamplerPlaybackNode::WriteToXML(element, full);
    for (size_t i = 0; i < Ranges.size(); ++i)
    {
        CXmlElement& input = AddInput(element, i);
        input.setAttribute(CString("min"), Ranges[i].Min);
        input.setAttribute(CString("max"), Ranges[i].Max);
        if (Ranges[i].Node)
            WriteChildXML(input, *Ranges[i].Node, full);
    }
}

void CAudioSamplerPlaybackNode_KeyRanges::ReadFromXML(const CXmlElement& element)
{
    CAudioSamplerPlaybackNode::ReadFromXML(element);
    ReadInputs(element, Ranges, [](const CXmlElement& input, CKeyRange& range) {
        range.Min = input.getIntAttribute("min", 0);
        range.Max = input.getIntAttribute("max", 128);
        ReadInputNode(input, range.Node);
    });
}
