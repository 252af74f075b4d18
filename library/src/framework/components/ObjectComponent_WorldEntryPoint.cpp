/*
 * Keeps an entry index and two vectors in step with their XML elements and works out where an
 * arriving object should stand. The position is computed from the owner on each call, so it
 * follows an owner that moves or turns. Loading overwrites a field when its element is present and
 * leaves the others as they were.
 */
#include "framework/components/ObjectComponent_WorldEntryPoint.h"

#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

// The class record is built by the central registration unit.

void CObjectComponent_WorldEntryPoint::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        // The index passes through int in both directions: -1 in the XML is held as 4294967295 and
        // saved as -1 again.
        if (child->hasTagName("EntryPoint"))
            EntryIndex = static_cast<unsigned int>(child->getIntAttribute("Index", static_cast<int>(EntryIndex)));
        else if (child->hasTagName("RelativeTranslation"))
            CXmlUtil::ReadXML3DVector(RelativeTranslation, *child);
        else if (child->hasTagName("CameraPosition"))
            CXmlUtil::ReadXML3DVector(CameraPosition, *child);
    }
}

void CObjectComponent_WorldEntryPoint::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    auto* entry = new CXmlElement(CString("EntryPoint"));
    entry->setAttribute(CString("Index"), static_cast<int>(EntryIndex));
    element.addChildElement(entry);
    CXmlUtil::WriteXML3DVector(element, RelativeTranslation, true, CString("RelativeTranslation"));
    CXmlUtil::WriteXML3DVector(element, CameraPosition, true, CString("CameraPosition"));
}

C3DVector CObjectComponent_WorldEntryPoint::GetEntryPosition() const
{
    const CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return C3DVector();
    // The offset is in the owner's own axes. For an owner at (10, 0, 0) given a half turn about Z,
    // an offset of (1, 0, 0) yields (9, 0, 0).
    return owner->GetPosition() + owner->GetRotation().RotateVector(RelativeTranslation);
}
