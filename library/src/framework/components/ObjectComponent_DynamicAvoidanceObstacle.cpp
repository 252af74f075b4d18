#include "framework/components/ObjectComponent_DynamicAvoidanceObstacle.h"

#include "framework/AI/pathfinding/DynamicAvoidanceWorld.h"
#include "framework/components/GameComponents/GameComponent_PathingSystem.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"

namespace
{
CObjectComponent_DynamicAvoidanceObstacle::CAvoidanceWorldLookup GLookup = nullptr;
} // namespace

CObjectComponent_DynamicAvoidanceObstacle::CObjectComponent_DynamicAvoidanceObstacle(const CIndexedString& name)
    : CObjectComponentBase(name)
{
}

CObjectComponent_DynamicAvoidanceObstacle::~CObjectComponent_DynamicAvoidanceObstacle()
{
    // Otherwise the grid keeps filing the owner (or, once it died, a hole) under its last place.
    CDynamicAvoidanceWorld* avoidance = AvoidanceWorld.Get();
    CWorldObjectBase* registered = Registered.Get();
    if (avoidance && registered)
        avoidance->RemoveObject(*registered);
}

void CObjectComponent_DynamicAvoidanceObstacle::SetAvoidanceWorldLookup(CAvoidanceWorldLookup lookup)
{
    GLookup = lookup;
}

void CObjectComponent_DynamicAvoidanceObstacle::CachePointers()
{
    CWorld* world = GetWorld();
    if (GLookup)
    {
        PathingSystem = nullptr;
        AvoidanceWorld = world ? GLookup(*world) : nullptr;
        return;
    }
    PathingSystem = CGameFramework::StaticGetGameComponent<CGameComponent_PathingSystem>(
        Class_CGameComponent_PathingSystem);
    AvoidanceWorld = PathingSystem && world ? PathingSystem->GetDynamicAvoidanceWorld(*world) : nullptr;
}

void CObjectComponent_DynamicAvoidanceObstacle::Register(CWorldObjectBase& owner)
{
    AvoidanceWorld->AddObject(owner);
    if (!GridHandle)
    {
        // Not filed: a component added to an object already in a world is activated before its owner lists it.
        // The next update tries again.
        PathingSystem = nullptr;
        AvoidanceWorld = nullptr;
        return;
    }
    Registered = &owner;
}

void CObjectComponent_DynamicAvoidanceObstacle::OnActivate()
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    if (!AvoidanceWorld)
        CachePointers();
    if (AvoidanceWorld)
        Register(*owner);
}

void CObjectComponent_DynamicAvoidanceObstacle::Update(float /*dt*/)
{
    // Inactive components are updated too; a deactivated one must stay out.
    if (AvoidanceWorld || !IsActive() || !GetOwner())
        return;
    CachePointers();
    if (AvoidanceWorld)
        Register(*GetOwner());
}

void CObjectComponent_DynamicAvoidanceObstacle::OnOwnerMove()
{
    CDynamicAvoidanceWorld* avoidance = AvoidanceWorld.Get();
    CWorldObjectBase* owner = GetOwner();
    if (!avoidance || !GridHandle || !owner || owner != Registered.Get())
        return;
    // The owner tells its components of a move before it recomputes its bounds, and the grid files by bounds.
    owner->CalculateBounds();
    avoidance->UpdateObject(*owner);
}

void CObjectComponent_DynamicAvoidanceObstacle::OnDeactivate()
{
    CDynamicAvoidanceWorld* avoidance = AvoidanceWorld.Get();
    CWorldObjectBase* registered = Registered.Get();
    PathingSystem = nullptr;
    AvoidanceWorld = nullptr;
    Registered = nullptr;
    // Last: the grid's references may be the owner's last, and the owner takes this component with it.
    if (avoidance && registered)
        avoidance->RemoveObject(*registered);
}
