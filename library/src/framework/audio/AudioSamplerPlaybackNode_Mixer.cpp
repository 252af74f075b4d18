/*
 * Runs the nodes in Inputs one after another on the same playback data, so their effects combine:
 * a node that sets the sample, followed by one that sets only the volume, yields that sample at
 * the new volume.
 */
#include "framework/audio/AudioSamplerPlaybackNode_Mixer.h"

#include "framework/io/XmlElement.h"

IMPLEMENT_OBJECT_CLASS(CAudioSamplerPlaybackNode_Mixer, &Class_CAudioSamplerPlaybackNode)

void CAudioSamplerPlaybackNode_Mixer::Process(CAudioSamplePlaybackData& data, int note, int velocity,
                                              const CManagedPropertyMap<CIndexedString>& properties)
{
    for (const CSmartPointer<CAudioSamplerPlaybackNode>& input : Inputs)
        if (input)
            input->Process(data, note, velocity, properties);
}

void CAudioSamplerPlaybackNode_Mixer::WriteToXML(CXmlElement& element, bool full) const
{
    CAudioSamplerPlaybackNode::WriteToXML(element, full);
    for (size_t i = 0; i < Inputs.size(); ++i)
    {
        // Passing i rather than a running count keeps the gaps: with slots 0 and 2 filled, reading
        // puts slot 1 back empty.
        if (Inputs[i])
            WriteChildXML(AddInput(element, i), *Inputs[i], full);
    }
}

void CAudioSamplerPlaybackNode_Mixer::ReadFromXML(const CXmlElement& element)
{
    CAudioSamplerPlaybackNode::ReadFromXML(element);
    ReadInputs(element, Inputs, [](const CXmlElement& input, CSmartPointer<CAudioSamplerPlaybackNode>& slot) {
        ReadInputNode(input, slot);
    });
}
