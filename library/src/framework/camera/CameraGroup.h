#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/core/WorldObject.h"

class CCameraGroup : public CWorldObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CCameraGroup(const CIndexedString& name) : CWorldObject(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CCameraGroup)
