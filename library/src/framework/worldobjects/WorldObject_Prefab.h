#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/worldobjects/WorldObject_GroupBase.h"

class CWorldObject_Prefab : public CWorldObject_GroupBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CWorldObject_Prefab(const CIndexedString& name) : CWorldObject_GroupBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CWorldObject_Prefab)
