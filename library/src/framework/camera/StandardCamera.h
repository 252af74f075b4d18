#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/core/WorldObject.h"

class CStandardCamera : public CWorldObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CStandardCamera(const CIndexedString& name) : CWorldObject(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CStandardCamera)
