#include "framework/physics/Simple/PhysicsWorld_Simple.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/datastructures/ObjectGridPartition.h"
#include "framework/physics/Simple/PhysicsElement_Simple.h"

// The class records are built by the central registration unit.

namespace
{
CPhysicsElement_Simple* AsSimple(CPhysicsElementBase& element, int line)
{
    auto* simple = dynamic_cast<CPhysicsElement_Simple*>(&element);
    RQWarning(simple != nullptr, "simple_element!=NULL", "library/src/framework/physics/Simple/PhysicsWorld_Simple",
              line, "Assert!");
    return simple;
}
} // namespace

CPhysicsWorld_Simple::CPhysicsWorld_Simple(const CIndexedString& name, float worldSize, float /*partitionSize*/)
    : CPhysicsWorldBase(name),
      Grid(new CObjectGridPartition2D<CPhysicsElementBase>(C2DVector(-worldSize * 0.5f, -worldSize * 0.5f), worldSize,
                                                           worldSize, worldSize / 20.0f))
{
}

CPhysicsWorld_Simple::~CPhysicsWorld_Simple()
{
    delete Grid;
}

bool CPhysicsWorld_Simple::AddElement(CPhysicsElementBase& element)
{
    CPhysicsElement_Simple* simple = AsSimple(element, 113);
    if (!simple)
        return false;
    simple->SetGridHandle(Grid->AddElement(element));
    element.SetPhysicsWorld(this);
    return true;
}

bool CPhysicsWorld_Simple::RemoveElement(CPhysicsElementBase& element)
{
    CPhysicsElement_Simple* simple = AsSimple(element, 127);
    if (!simple)
        return false;
    // The grid's references may be the element's only ones.
    CSmartPointer<CPhysicsElementBase> const keepAlive(&element);
    if (simple->GetGridHandle())
        Grid->RemoveElement(*simple->GetGridHandle());
    element.SetPhysicsWorld(nullptr);
    return true;
}

bool CPhysicsWorld_Simple::UpdateElement(CPhysicsElementBase& element)
{
    CPhysicsElement_Simple* simple = AsSimple(element, 140);
    if (!simple || !simple->GetGridHandle() || simple->GetGridHandle()->Partitioner != Grid)
        return false;
    Grid->UpdateElement(*simple->GetGridHandle());
    return true;
}

bool CPhysicsWorld_Simple::RayCast(CPhysicsRayBase& ray, CSpatialSearchResults<CPhysicsElementBase>& results) const
{
    return Grid->RayCast(ray, results);
}
