/*
 * Loads and saves an object's faction name and enemy flag, and compares two objects by them;
 * attributes absent from the XML leave the fields as they were.
 */
#include "framework/components/ObjectComponent_Faction.h"

#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_Faction, &Class_CObjectComponentBase)

void CObjectComponent_Faction::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    Faction = element.getStringAttribute("faction", Faction);
    CanBeEnemy = element.getBoolAttribute("can_be_enemy", CanBeEnemy);
}

void CObjectComponent_Faction::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    element.setAttribute("faction", Faction);
    element.setAttribute(CString("can_be_enemy"), CanBeEnemy);
}

bool CObjectComponent_Faction::IsEnemy(const CWorldObjectBase& object, const CWorldObjectBase& other)
{
    const auto* mine = dynamic_cast<const CObjectComponent_Faction*>(object.GetObjectComponent(Class_CObjectComponent_Faction));
    const auto* theirs = dynamic_cast<const CObjectComponent_Faction*>(other.GetObjectComponent(Class_CObjectComponent_Faction));
    // Not symmetric, as only the other's flag counts: with different names, CanBeEnemy false on A
    // and true on B, IsEnemy(A, B) is true and IsEnemy(B, A) is false.
    return mine && theirs && theirs->CanBeEnemy && mine->Faction != theirs->Faction;
}
