#pragma once
// Marks its owner as a node of a path and tells the path when the owner moves or leaves the world. Paths attach it
// themselves when they are activated, so it is transient and never written.

#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/core/WorldObjectBase.h"

class CWorldObject_Path;

class CObjectComponent_PathNode : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_PathNode(const CIndexedString& name) : CObjectComponentBase(name) { SetTransient(true); }

    void SetPathObject(CWorldObject_Path* path);
    CWorldObject_Path* GetPathObject() const;

    void OnOwnerMove() override;
    void OnOwnerRemovedFromWorld() override;

private:
    CSerializableSmartPointer<CWorldObjectBase> PathObject;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_PathNode)
