#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/physics/PhysicsElementBase.h"

class CPhysicsElement_Simple : public CPhysicsElementBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CPhysicsElement_Simple(const CIndexedString& name) : CPhysicsElementBase(name) {}

    bool RayCast(CPhysicsRayBase&, CRayCastResult&) const override { return false; }
};

DECLARE_OBJECT_CLASS_RECORD(CPhysicsElement_Simple)
