/*
 * Stores the group's move flag and child references as XML and reads them back, each time after
 * the base class has handled its own part. Reading fills the entries but does not recompute the
 * bounds here; PostSerialize does that later.
 */
#include "framework/worldobjects/WorldObject_Group.h"

#include "framework/worldobjects/ObjectReferenceList.h"

void CWorldObject_Group::WriteToXML(CXmlElement& element, bool full) const
{
    CWorldObject_GroupBase::WriteToXML(element, full);
    element.setAttribute(CString("MoveChildren"), MoveChildren);
    CXmlElement* list = new CXmlElement(CString("Children"));
    element.addChildElement(list);
    ObjectReferenceList::WriteEntries(Children, *list, "Child");
}

void CWorldObject_Group::ReadFromXML(const CXmlElement& element)
{
    CWorldObject_GroupBase::ReadFromXML(element);
    // An absent attribute keeps the current value.
    MoveChildren = element.getBoolAttribute("MoveChildren", MoveChildren);
    const CXmlElement* list = element.getChildByName(CString("Children"));
    // Without a Children list, Child tags directly under the group's own element are read instead.
    if (!list)
        list = &element;
    std::vector<const CXmlElement*> references;
    for (const CXmlElement* child = list->getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement() && child->hasTagName("Child"))
            references.push_back(child);
    ObjectReferenceList::ReadEntries(Children, references);
}

void CWorldObject_Group::PostSerialize()
{
    CalculateBounds();
}
