#include "framework/components/ObjectComponent_PathNode.h"

#include "framework/worldobjects/WorldObject_Path.h"

void CObjectComponent_PathNode::SetPathObject(CWorldObject_Path* path)
{
    PathObject = CSerializableSmartPointer<CWorldObjectBase>(path);
}

CWorldObject_Path* CObjectComponent_PathNode::GetPathObject() const
{
    return static_cast<CWorldObject_Path*>(PathObject.Get());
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
