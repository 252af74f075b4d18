#pragma once
// Puts an AI character on patrol: hands the named path to its owner's brain as the brain's "ScriptedMoveTarget".
// It keeps no route state of its own; it only (re)applies the target.

#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/core/WorldObjectBase.h"

class CWorldObject_Path;

class CObjectComponent_PatrolRoute : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_PatrolRoute(const CIndexedString& name) : CObjectComponentBase(name) {}
    ~CObjectComponent_PatrolRoute() override;

    // "PathObject" children, the last wins; one given by name is applied at once.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Applies the path again, so a brain read after the route gets its target.
    void OnActivate() override;
    virtual void Activate();

    // Null clears the reference and the brain's target.
    void SetPathObject(CWorldObject_Path* path);
    CWorldObjectBase* GetPathObject() const { return PathObject.Get(); }

private:
    CSerializableSmartPointer<CWorldObjectBase> PathObject;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_PatrolRoute)
