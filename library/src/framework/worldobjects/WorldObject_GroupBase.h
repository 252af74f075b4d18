#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/core/WorldObject.h"

class CWorldObject_GroupBase : public CWorldObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CWorldObject_GroupBase(const CIndexedString& name) : CWorldObject(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CWorldObject_GroupBase)
