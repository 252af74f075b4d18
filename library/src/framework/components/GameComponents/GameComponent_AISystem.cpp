/*
 * Loads and saves one property map as XML: the base component's content comes first, then the map
 * under a "Properties" child, the same tag name the reader looks for.
 */
#include "framework/components/GameComponents/GameComponent_AISystem.h"

#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

// The class record is built by the central registration unit.

void CGameComponent_AISystem::ReadFromXML(const CXmlElement& element)
{
    CGameComponent::ReadFromXML(element);
    // Properties is not emptied before the loop, and children with other tags are passed over.
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        if (child->hasTagName("Properties"))
            CXmlUtil::ReadPropertyMap(*child, Properties);
}

void CGameComponent_AISystem::WriteToXML(CXmlElement& element, bool full) const
{
    CGameComponent::WriteToXML(element, full);
    auto* properties = new CXmlElement(CString("Properties"));
    CXmlUtil::WritePropertyMap(*properties, Properties);
    element.addChildElement(properties);
}
