/*
 * Registers the logging classes under their parent classes and collects tags as components are
 * read from XML.
 */
#include "game/LoggingGameObjects.h"

#include "framework/io/XmlElement.h"

IMPLEMENT_OBJECT_CLASS(CLoggingComponent, &Class_CGameComponent)
IMPLEMENT_OBJECT_CLASS(COtherLoggingComponent, &Class_CLoggingComponent)
IMPLEMENT_OBJECT_CLASS(CLoggingObject, &Class_CWorldObjectBase)

void CLoggingComponent::ReadFromXML(const CXmlElement& element)
{
    CGameComponent::ReadFromXML(element);
    // An element without the attribute still adds an entry.
    Tags.push_back(element.getStringAttribute("tag", CString::EmptyString).c_str());
}
