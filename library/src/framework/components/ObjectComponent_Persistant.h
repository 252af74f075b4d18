#pragma once
// Makes its owner one of its world's persistent objects: the world manager keeps it when the world is destroyed
// and puts it back when the level is activated again. The tag names it in the manager's table of spawned objects.

#include "framework/core/ObjectComponentBase.h"

class CObjectComponent_Persistant : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_Persistant(const CIndexedString& name) : CObjectComponentBase(name) {}

    void OnOwnerActivated() override;
    void OnOwnerRemovedFromWorld() override;

    const CString& GetTag() const { return Tag; }
    void SetTag(const CString& tag) { Tag = tag; }

private:
    CString Tag;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Persistant)
