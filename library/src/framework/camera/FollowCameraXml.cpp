/*
 * Reads and writes the follow settings for cameras that keep them in their own fields: the caller
 * passes those fields by reference to Read and by value to Write, so nothing is stored here.
 */
#include "framework/camera/FollowCameraXml.h"

#include "framework/io/XmlElement.h"

namespace FollowCameraXml
{
void Read(const CXmlElement& element, float& minDistance, float& maxDistance, float& height, float& speed)
{
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("Offset"))
        {
            // The current value serves as the default, so an element with only Height set to 200
            // leaves distances of 400 and 700 alone. If the element occurs twice, the later one
            // overrides just what it names.
            minDistance = child->getFloatAttribute("MinDistance", minDistance);
            maxDistance = child->getFloatAttribute("MaxDistance", maxDistance);
            height = child->getFloatAttribute("Height", height);
        }
        else if (child->hasTagName("Movement"))
            speed = child->getFloatAttribute("Speed", speed);
    }
}

void Write(CXmlElement& element, float minDistance, float maxDistance, float height, float speed)
{
    CXmlElement* offset = new CXmlElement(CString("Offset"));
    offset->setAttribute(CString("MinDistance"), minDistance);
    offset->setAttribute(CString("MaxDistance"), maxDistance);
    offset->setAttribute(CString("Height"), height);
    element.addChildElement(offset);
    CXmlElement* movement = new CXmlElement(CString("Movement"));
    movement->setAttribute(CString("Speed"), speed);
    element.addChildElement(movement);
}
} // namespace FollowCameraXml
