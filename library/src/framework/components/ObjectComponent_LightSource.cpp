#include "framework/components/ObjectComponent_LightSource.h"

#include "framework/io/XmlElement.h"

// The class record is built by the central registration unit.

void CObjectComponent_LightSource::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    if (const CXmlElement* range = element.getChildByName("Range"))
        Range = static_cast<float>(range->getDoubleAttribute("value", Range));
}
