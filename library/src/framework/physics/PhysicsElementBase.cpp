/*
 * Manages the list of collision primitives that give a physics element its shape, and decides
 * which rays may see the element. The element owns its primitives and deletes them when they are
 * replaced, removed or when it dies itself. Slots may be null, so that a primitive's index stays
 * valid when another one is removed. Each edit made through these methods ends in
 * PrimitivesChanged.
 */
#include "framework/physics/PhysicsElementBase.h"

#include "framework/components/ObjectComponent_Physics.h"
#include "framework/physics/PhysicsPrimitiveBase.h"
#include "framework/physics/PhysicsRayBase.h"
#include "framework/physics/PhysicsWorldBase.h"

#include <algorithm>

// The class record is built by the central registration unit.

CPhysicsElementBase::CPhysicsElementBase(CIndexedString const& name) : CObjectBase(name)
{
}

CPhysicsElementBase::~CPhysicsElementBase()
{
    for (CPhysicsPrimitiveBase* primitive : Primitives)
        delete primitive;
}

void CPhysicsElementBase::SetOwnerComponent(CObjectComponent_Physics* component)
{
    if (OwnerComponent.Get() != component)
        OwnerComponent = component;
}

CObjectComponent_Physics* CPhysicsElementBase::GetOwnerComponent() const
{
    return OwnerComponent.Get();
}

void CPhysicsElementBase::PrimitivesChanged()
{
    // Must come before the world is told, which would otherwise file the element by its old
    // bounds.
    CalculateBounds();
    // The world files elements by their bounds: without this its rays would look for the element where it was.
    if (PhysicsWorld)
        PhysicsWorld->UpdateElement(*this);
}

void CPhysicsElementBase::Scale(C3DVector const& scale)
{
    for (CPhysicsPrimitiveBase* primitive : Primitives)
        if (primitive)
            primitive->ApplyScale(scale);
    PrimitivesChanged();
}

void CPhysicsElementBase::AddPrimitive(CPhysicsPrimitiveBase& primitive)
{
    // The first gap is filled before the list grows: adding D to {A, null, C} gives {A, D, C}.
    auto const empty = std::find(Primitives.begin(), Primitives.end(), nullptr);
    if (empty != Primitives.end())
        *empty = &primitive;
    else
        Primitives.push_back(&primitive);
    PrimitivesChanged();
}

void CPhysicsElementBase::SetPrimitive(unsigned int index, CPhysicsPrimitiveBase* primitive)
{
    // Setting the primitive a slot already holds must not delete it, as the same pointer is stored
    // again below.
    if (index < Primitives.size() && Primitives[index] != primitive)
    {
        // Out of the list before it goes, so nothing can reach it half deleted.
        CPhysicsPrimitiveBase* const old = Primitives[index];
        Primitives[index] = nullptr;
        delete old;
    }
    // Slots skipped over become null: index 3 on a list of one leaves 1 and 2 empty.
    if (Primitives.size() <= index)
        Primitives.resize(static_cast<size_t>(index) + 1, nullptr);
    Primitives[index] = primitive;
    PrimitivesChanged();
}

void CPhysicsElementBase::RemovePrimitive(unsigned int index)
{
    // Without this check SetPrimitive would lengthen the list just to store a null.
    if (index < Primitives.size())
        SetPrimitive(index, nullptr);
}

bool CPhysicsElementBase::IsSeenBy(unsigned int rayFlags) const
{
    // One matching rule is enough: a non-blocking element with Flag_BlocksCamera is still seen by
    // a ray that asks only for camera blockers. A ray with none of these flags sees nothing.
    bool const blocking = (Flags & Flag_Blocking) != 0;
    return (blocking && (rayFlags & CPhysicsRayBase::Flag_BlockingElements)) ||
           (!blocking && (rayFlags & CPhysicsRayBase::Flag_NonBlockingElements)) ||
           ((Flags & Flag_BlocksPathBuilding) && (rayFlags & CPhysicsRayBase::Flag_PathBuildingBlockers)) ||
           ((Flags & Flag_BlocksCamera) && (rayFlags & CPhysicsRayBase::Flag_CameraBlockers));
}
