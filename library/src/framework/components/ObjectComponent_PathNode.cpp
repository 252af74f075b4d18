#include "framework/components/ObjectComponent_PathNode.h"

#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"
#include "framework/worldobjects/WorldObject_Path.h"

void CObjectComponent_PathNode::SetPathObject(CWorldObject_Path* path)
{
    PathObject = CSerializableSmartPointer<CWorldObjectBase>(path);
}

CWorldObject_Path* CObjectComponent_PathNode::GetPathObject() const
{
    // Read from a file, the reference may name any object.
    return dynamic_cast<CWorldObject_Path*>(PathObject.Get());
}

void CObjectComponent_PathNode::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    CXmlUtil::WriteObjectReference(element, PathObject.Get(), true, CString("PathObject"));
}

void CObjectComponent_PathNode::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    if (const CXmlElement* path = element.getChildByName(CString("PathObject")))
        CXmlUtil::ReadObjectReference(*path, PathObject);
}

void CObjectComponent_PathNode::OnOwnerMove()
{
    if (CWorldObject_Path* path = GetPathObject())
        path->SetAsModified();
}

void CObjectComponent_PathNode::OnOwnerRemovedFromWorld()
{
    CObjectComponentBase::OnOwnerRemovedFromWorld();
    CWorldObject_Path* path = GetPathObject();
    if (!path)
        return;
    if (CWorldObjectBase* owner = GetOwner())
        path->RemovePathNode(*owner);
    path->SetAsModified();
}
