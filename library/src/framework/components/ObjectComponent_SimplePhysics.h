#pragma once
// The simple mover. So far it only gathers the instant forces applied to it for its next step.

#include "framework/components/ObjectComponent_Physics.h"

class CObjectComponent_SimplePhysics : public CObjectComponent_Physics
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_SimplePhysics(const CIndexedString& name) : CObjectComponent_Physics(name) {}

    void ApplyInstanateousForce(const C3DVector& force) { PendingForce += force; }
    const C3DVector& GetPendingForce() const { return PendingForce; }
    void ResetPhysics() override
    {
        CObjectComponent_Physics::ResetPhysics();
        PendingForce = C3DVector::ZeroVector;
    }

private:
    C3DVector PendingForce;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_SimplePhysics)
