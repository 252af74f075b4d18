/*
 * Picks a child node by comparing the value of each entry with one property passed with the note.
 * Process looks the property up once, then walks Entries in index order and stops at the first one
 * for which Matches is true. Entries thus work like a chain of else-ifs, and narrow conditions
 * belong before wide ones.
 */
#include "framework/audio/AudioSamplerPlaybackNode_SelectByProperty.h"

#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

IMPLEMENT_OBJECT_CLASS(CAudioSamplerPlaybackNode_SelectByProperty, &Class_CAudioSamplerPlaybackNode)

bool CAudioSamplerPlaybackNode_SelectByProperty::Matches(const CProperty& value, EComparison compare,
                                                         const CProperty& property)
{
    // Only ==, < and <= of the properties are used; the other three comparisons are their
    // negations. For a value of 5 and a property of 3, 5 <= 3 is false, so GreaterThan matches.
    switch (compare)
    {
    case Equals:
        return value == property;
    case NotEquals:
        return !(value == property);
    case GreaterThan:
        return !(value <= property);
    case GreaterThanOrEquals:
        return !(value < property);
    case LessThan:
        return value < property;
    case LessThanOrEquals:
        return value <= property;
    }
    // Reached only when compare holds none of the six values above; such an entry never matches.
    return false;
}

void CAudioSamplerPlaybackNode_SelectByProperty::Process(CAudioSamplePlaybackData& data, int note, int velocity,
                                                         const CManagedPropertyMap<CIndexedString>& properties)
{
    // Static, so the text is built once, on the first call, and not for every note.
    static const CProperty_String fallback(CString("default"));
    const CProperty* property = properties.GetProperty(PropertyName);
    if (!property)
        property = &fallback;
    for (const CPropertyEntry& entry : Entries)
    {
        if (!entry.Value || !Matches(*entry.Value, entry.Compare, *property))
            continue;
        if (entry.Node)
            entry.Node->Process(data, note, velocity, properties);
        // The return stands outside the node test, so an entry without a node can keep later ones
        // from being tried.
        return;
    }
}

void CAudioSamplerPlaybackNode_SelectByProperty::WriteToXML(CXmlElement& element, bool full) const
{
    CAudioSamplerPlaybackNode::WriteToXML(element, full);
    element.setAttribute(CString("property_name"), PropertyName.GetBaseString());
    for (size_t i = 0; i < Entries.size(); ++i)
    {
        CXmlElement& input = AddInput(element, i);
        if (Entries[i].Value)
        {
            // The comparison is written only beside a value, so an entry without one comes back
            // with Compare set to Equals.
            CXmlUtil::WriteXMLProperty(input, *Entries[i].Value, false, CString::EmptyString);
            input.setAttribute(CString("compare"), CEnumClass_EComparison::GetString(Entries[i].Compare));
        }
        if (Entries[i].Node)
            WriteChildXML(input, *Entries[i].Node, full);
    }
}

void CAudioSamplerPlaybackNode_SelectByProperty::ReadFromXML(const CXmlElement& element)
{
    CAudioSamplerPlaybackNode::ReadFromXML(element);
    const CString& name = element.getStringAttribute("property_name", CString::EmptyString);
    PropertyName = CIndexedString(name, CIndexedString::NoNumber);
    ReadInputs(element, Entries, [](const CXmlElement& input, CPropertyEntry& entry) {
        // The entry takes ownership of the property returned here, and reset frees the value of an
        // earlier read.
        entry.Value.reset(CXmlUtil::ReadXMLProperty(input, false));
        entry.Compare = CEnumClass_EComparison::GetEnumFromString(
            input.getStringAttribute("compare", CEnumClass_EComparison::GetString(Equals)));
        ReadInputNode(input, entry.Node);
    });
}
