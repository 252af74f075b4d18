/*
 * Looks up PropertyName among the properties passed with the note and copies its float value into
 * the pitch scale.
 */
#include "framework/audio/AudioSamplerPlaybackNode_PitchScaleFromProperty.h"

#include "framework/io/XmlElement.h"

IMPLEMENT_OBJECT_CLASS(CAudioSamplerPlaybackNode_PitchScaleFromProperty, &Class_CAudioSamplerPlaybackNode)

void CAudioSamplerPlaybackNode_PitchScaleFromProperty::Process(CAudioSamplePlaybackData& data, int, int,
                                                               const CManagedPropertyMap<CIndexedString>& properties)
{
    // The cast covers both cases at once: it gives null for a property of another kind and for a
    // null pointer.
    if (const auto* value = dynamic_cast<const CProperty_Float*>(properties.GetProperty(PropertyName)))
        data.PitchScale = value->GetValue();
}

void CAudioSamplerPlaybackNode_PitchScaleFromProperty::WriteToXML(CXmlElement& element, bool full) const
{
    CAudioSamplerPlaybackNode::WriteToXML(element, full);
    // The name is stored without a number: the base string goes out here, and ReadFromXML rebuilds
    // it with NoNumber.
    element.setAttribute(CString("property_name"), PropertyName.GetBaseString());
}

void CAudioSamplerPlaybackNode_PitchScaleFromProperty::ReadFromXML(const CXmlElement& element)
{
    CAudioSamplerPlaybackNode::ReadFromXML(element);
    const CString& name = element.getStringAttribute("property_name", CString::EmptyString);
    // The name is replaced even when the attribute is absent; the previous one is not kept.
    PropertyName = CIndexedString(name, CIndexedString::NoNumber);
}
