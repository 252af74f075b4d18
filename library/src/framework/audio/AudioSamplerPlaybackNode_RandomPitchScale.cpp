/*
 * Draws a new pitch scale on each call of Process, spread evenly between two bounds that are saved
 * and loaded with the node.
 */
#include "framework/audio/AudioSamplerPlaybackNode_RandomPitchScale.h"

#include "framework/io/XmlElement.h"

#include <cstdlib>

IMPLEMENT_OBJECT_CLASS(CAudioSamplerPlaybackNode_RandomPitchScale, &Class_CAudioSamplerPlaybackNode)

void CAudioSamplerPlaybackNode_RandomPitchScale::Process(CAudioSamplePlaybackData& data, int, int,
                                                         const CManagedPropertyMap<CIndexedString>&)
{
    // The remainder is at most 32766, so the fraction stays below 1.
    const float fraction = static_cast<float>(static_cast<unsigned int>(std::rand()) % 32767u) / 32767.0f;
    // With Min 0.5 and Max 1.5, a remainder of 0 gives 0.5 and 16383 gives just under 1.0.
    data.PitchScale = Min + fraction * (Max - Min);
}

void CAudioSamplerPlaybackNode_RandomPitchScale::WriteToXML(CXmlElement& element, bool full) const
{
    CAudioSamplerPlaybackNode::WriteToXML(element, full);
    element.setAttribute(CString("min"), Min);
    element.setAttribute(CString("max"), Max);
}

void CAudioSamplerPlaybackNode_RandomPitchScale::ReadFromXML(const CXmlElement& element)
{
    CAudioSamplerPlaybackNode::ReadFromXML(element);
    // Each bound falls back to its current value, so an element with only one of the two
    // attributes changes only that bound.
    Min = element.getFloatAttribute("min", Min);
    Max = element.getFloatAttribute("max", Max);
}
