#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/core/ObjectBase.h"

class CPhysicsWorldBase : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CPhysicsWorldBase(const CIndexedString& name) : CObjectBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CPhysicsWorldBase)
