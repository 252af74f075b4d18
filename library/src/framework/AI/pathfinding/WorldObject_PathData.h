#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/core/WorldObjectBase.h"

class CWorldObject_PathData : public CWorldObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CWorldObject_PathData(const CIndexedString& name) : CWorldObjectBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CWorldObject_PathData)
