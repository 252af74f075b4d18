/*
 * Holds a reference to a path object and passes it to the first AI brain of its owner as a
 * property. Reading XML, activation and direct calls all go through SetPathObject once the
 * reference resolves. That method stores the reference before it looks for an owner or a brain, so
 * a later activation can still deliver it.
 */
#include "framework/components/ObjectComponent_PatrolRoute.h"

#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/core/Property.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"
#include "framework/worldobjects/WorldObject_Path.h"

// The class record is built by the central registration unit.

CObjectComponent_PatrolRoute::~CObjectComponent_PatrolRoute()
{
    PathObject.SetPendingFixup(false);
}

void CObjectComponent_PatrolRoute::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("PathObject"))
            continue;
        CXmlUtil::ReadObjectReference(*child, PathObject);
        // While the reference does not resolve, nothing is applied here and Activate tries again.
        // An object that is not a path casts to null, which clears the reference as well as the
        // target.
        if (CWorldObjectBase* named = PathObject.Get())
            SetPathObject(dynamic_cast<CWorldObject_Path*>(named));
    }
}

void CObjectComponent_PatrolRoute::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    CXmlUtil::WriteObjectReference(element, PathObject.Get(), true, CString("PathObject"));
}

void CObjectComponent_PatrolRoute::OnActivate()
{
    CObjectComponentBase::OnActivate();
    Activate();
}

void CObjectComponent_PatrolRoute::Activate()
{
    // An unresolved or empty reference leaves the brain's property as it is.
    if (CWorldObjectBase* path = PathObject.Get())
        SetPathObject(dynamic_cast<CWorldObject_Path*>(path));
}

void CObjectComponent_PatrolRoute::SetPathObject(CWorldObject_Path* path)
{
    PathObject.SetPendingFixup(false);
    PathObject = CSerializableSmartPointer<CWorldObjectBase>(path);
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    std::vector<CObjectComponent_AIBrain*> brains;
    owner->GetComponentsOfType(brains);
    if (brains.empty())
        return;
    // SetProperty replaces a property of another type under the name and sets one of the same type in place.
    const CProperty_ObjectReference target(path);
    brains[0]->GetProperties().SetProperty(CIndexedString("ScriptedMoveTarget", CIndexedString::NoNumber), &target);
}
