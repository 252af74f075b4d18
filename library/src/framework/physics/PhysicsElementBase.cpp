#include "framework/physics/PhysicsElementBase.h"

#include "framework/components/ObjectComponent_Physics.h"

// The class record is built by the central registration unit.

CPhysicsElementBase::CPhysicsElementBase(CIndexedString const& name) : CObjectBase(name)
{
}

CPhysicsElementBase::~CPhysicsElementBase() = default;

void CPhysicsElementBase::SetOwnerComponent(CObjectComponent_Physics* component)
{
    OwnerComponent = component;
}

CObjectComponent_Physics* CPhysicsElementBase::GetOwnerComponent() const
{
    return OwnerComponent.Get();
}
