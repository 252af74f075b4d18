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
        if (!Inputs[i])
            continue;
        auto* input = new CXmlElement(CString("Input"));
        element.addChildElement(input);
        input->setAttribute(CString("index"), static_cast<int>(i));
        WriteChildXML(*input, *Inputs[i], full);
    }
}

void CAudioSamplerPlaybackNode_Mixer::ReadFromXML(const CXmlElement& element)
{
    CAudioSamplerPlaybackNode::ReadFromXML(element);
    for (const CXmlElement* input = element.getFirstChild(); input; input = input->getNextElement())
    {
        if (!input->hasTagName("Input"))
            continue;
        const int index = ReadInputIndex(*input);
        if (index < 0)
            continue;
        if (Inputs.size() < static_cast<size_t>(index) + 1)
            Inputs.resize(static_cast<size_t>(index) + 1);
        for (const CXmlElement* child = input->getFirstChild(); child; child = child->getNextElement())
            if (child->hasTagName("object"))
                if (CAudioSamplerPlaybackNode* node = CreateFromXML(*child))
                    Inputs[static_cast<size_t>(index)] = node;
    }
}
