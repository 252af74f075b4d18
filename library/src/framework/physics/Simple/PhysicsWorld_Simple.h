#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/physics/PhysicsWorldBase.h"

class CPhysicsWorld_Simple : public CPhysicsWorldBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CPhysicsWorld_Simple(const CIndexedString& name) : CPhysicsWorldBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CPhysicsWorld_Simple)
