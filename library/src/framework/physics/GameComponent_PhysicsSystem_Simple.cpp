#include "framework/physics/GameComponent_PhysicsSystem_Simple.h"

#include "framework/physics/Simple/PhysicsWorld_Simple.h"

// The class record is built by the central registration unit.

CGameComponent_PhysicsSystem_Simple::CGameComponent_PhysicsSystem_Simple(const CIndexedString& name)
    : CGameComponent_PhysicsSystem(name)
{
}

CGameComponent_PhysicsSystem_Simple::~CGameComponent_PhysicsSystem_Simple() = default;

CPhysicsWorldBase* CGameComponent_PhysicsSystem_Simple::CreateWorld(float worldSize, float partitionSize) const
{
    return new CPhysicsWorld_Simple(CIndexedString(CString("SimplePhysicsWorld"), CIndexedString::NoNumber),
                                    worldSize, partitionSize);
}

CPhysicsWorldBase* CGameComponent_PhysicsSystem_Simple::GetWorld(const CWorld& world) const
{
    auto const found = Worlds.find(&world);
    return found == Worlds.end() ? nullptr : found->second.Get();
}

void CGameComponent_PhysicsSystem_Simple::AddWorld(CPhysicsWorldBase& physicsWorld, const CWorld& world)
{
    Worlds[&world] = &physicsWorld;
}

void CGameComponent_PhysicsSystem_Simple::RemoveWorld(CPhysicsWorldBase& physicsWorld)
{
    for (auto entry = Worlds.begin(); entry != Worlds.end(); ++entry)
    {
        if (entry->second.Get() == &physicsWorld)
        {
            Worlds.erase(entry);
            return;
        }
    }
}

void CGameComponent_PhysicsSystem_Simple::OnWorldDestroy(CWorld& world)
{
    CGameComponent_PhysicsSystem::OnWorldDestroy(world);
    Worlds.erase(&world);
}
