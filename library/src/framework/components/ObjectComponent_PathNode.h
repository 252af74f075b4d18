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
    // Null when the reference is empty or names an object that is no path.
    CWorldObject_Path* GetPathObject() const;

    // The path object as a "PathObject" reference element.
    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;

    void OnOwnerMove() override;
    void OnOwnerRemovedFromWorld() override;

private:
    // Null without a path; a reference to an object that is no path is reported.
    CWorldObject_Path* CheckedPath() const;

    CSerializableSmartPointer<CWorldObjectBase> PathObject;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_PathNode)
