#include "framework/physics/GameComponent_PhysicsSystem.h"

#include "framework/core/SharedObject.h"
#include "framework/physics/PhysicsWorldBase.h"

// The class record is built by the central registration unit.

CGameComponent_PhysicsSystem::CGameComponent_PhysicsSystem(const CIndexedString& name) : CGameComponent(name)
{
}

void CGameComponent_PhysicsSystem::PreWorldActivate(CWorld& world)
{
    // Held while it is entered: the map's reference is the one that stays.
    CSmartPointer<CPhysicsWorldBase> const physicsWorld(CreateWorld(WorldSize, PartitionSize));
    if (physicsWorld)
        AddWorld(*physicsWorld, world);
}
