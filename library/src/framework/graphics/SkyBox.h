#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/core/WorldObject.h"

class CSkyBox : public CWorldObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CSkyBox(const CIndexedString& name) : CWorldObject(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CSkyBox)
