/*
 * Passes its owner's movement and removal on to the path the owner belongs to. The reference is
 * stored as a plain world object and cast to a path at each use, so a wrong object read from XML
 * shows up when an event arrives and not while loading. Both events go through CheckedPath and end
 * there without a path.
 */
#include "framework/components/ObjectComponent_PathNode.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"
#include "framework/worldobjects/WorldObject_Path.h"

void CObjectComponent_PathNode::SetPathObject(CWorldObject_Path* path)
{
    // Just replaces the reference: neither the old path nor the new one is told.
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
    // A missing element leaves the reference as it was.
    if (const CXmlElement* path = element.getChildByName(CString("PathObject")))
        CXmlUtil::ReadObjectReference(*path, PathObject);
}

CWorldObject_Path* CObjectComponent_PathNode::CheckedPath() const
{
    // An empty reference is a normal state and returns before the warning.
    if (!PathObject.Get())
        return nullptr;
    CWorldObject_Path* path = GetPathObject();
    // A reference to anything else is reported; the node then does nothing.
    RQWarning(path != nullptr, "path_object", "library/src/framework/components/ObjectComponent_PathNode", __LINE__,
              "Assert!");
    return path;
}

void CObjectComponent_PathNode::OnOwnerMove()
{
    if (CWorldObject_Path* path = CheckedPath())
        path->SetAsModified();
}

void CObjectComponent_PathNode::OnOwnerRemovedFromWorld()
{
    CObjectComponentBase::OnOwnerRemovedFromWorld();
    CWorldObject_Path* path = CheckedPath();
    if (!path)
        return;
    if (CWorldObjectBase* owner = GetOwner())
        path->RemovePathNode(*owner);
    // Marked after the node has been taken out, so that whatever reacts to the change finds the
    // path without it.
    path->SetAsModified();
}
