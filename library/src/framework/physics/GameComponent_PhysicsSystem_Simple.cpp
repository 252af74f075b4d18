#include "framework/physics/GameComponent_PhysicsSystem_Simple.h"

#include "framework/physics/CollisionResolver.h"
#include "framework/physics/Simple/PhysicsElement_Simple.h"
#include "framework/physics/Simple/PhysicsPrimitive_2DLines_Simple.h"
#include "framework/physics/Simple/PhysicsPrimitive_Box_Simple.h"
#include "framework/physics/Simple/PhysicsPrimitive_Cylinder_Simple.h"
#include "framework/physics/Simple/PhysicsPrimitive_Heightmap_Simple.h"
#include "framework/physics/Simple/PhysicsPrimitive_Sphere_Simple.h"
#include "framework/physics/Simple/PhysicsPrimitive_TriangleMesh_Simple.h"
#include "framework/physics/Simple/PhysicsWorld_Simple.h"

// The class record is built by the central registration unit.

CGameComponent_PhysicsSystem_Simple::CGameComponent_PhysicsSystem_Simple(const CIndexedString& name)
    : CGameComponent_PhysicsSystem(name)
{
}

CGameComponent_PhysicsSystem_Simple::~CGameComponent_PhysicsSystem_Simple() = default;

void CGameComponent_PhysicsSystem_Simple::Update(float dt)
{
    for (auto& entry : Worlds)
        entry.second->Update(dt);
}

void CGameComponent_PhysicsSystem_Simple::PostWorldUpdate(float dt)
{
    // By index, the size read afresh each time: a resolver may queue more pairs, which are resolved in this pass.
    for (size_t i = 0; i < Queue.size(); ++i)
    {
        CDeferredCollision const entry = Queue[i];
        CPhysicsElementBase* const first = entry.First.Get();
        CPhysicsElementBase* const second = entry.Second.Get();
        if (!entry.Resolver || !first || !second)
            continue;
        // Held while the resolver runs, which may let go of them.
        CSmartPointer<CPhysicsElementBase> const holdFirst(first);
        CSmartPointer<CPhysicsElementBase> const holdSecond(second);
        entry.Resolver->ResolveCollision(*first, *second, dt);
    }
    // The storage stays for the next frame's pairs.
    Queue.clear();
}

void CGameComponent_PhysicsSystem_Simple::ResolveCollision(CPhysicsElementBase& first, CPhysicsElementBase& second,
                                                           CCollisionResolver* resolver)
{
    for (const CDeferredCollision& queued : Queue)
    {
        const CPhysicsElementBase* const a = queued.First.Get();
        const CPhysicsElementBase* const b = queued.Second.Get();
        if ((a == &first && b == &second) || (a == &second && b == &first))
            return;
    }
    CDeferredCollision entry;
    entry.First = &first;
    entry.Second = &second;
    entry.Resolver = resolver;
    Queue.push_back(entry);
}

CPhysicsElementBase* CGameComponent_PhysicsSystem_Simple::CreateElement() const
{
    return new CPhysicsElement_Simple();
}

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

CPhysicsPrimitiveBase* CGameComponent_PhysicsSystem_Simple::CreateCylinderPrimitive(float radius, float height) const
{
    return new CPhysicsPrimitive_Cylinder_Simple(radius, height);
}

CPhysicsPrimitiveBase* CGameComponent_PhysicsSystem_Simple::CreateSpherePrimitive(float radius) const
{
    return new CPhysicsPrimitive_Sphere_Simple(radius);
}

CPhysicsPrimitiveBase* CGameComponent_PhysicsSystem_Simple::CreateBoxPrimitive(const C3DBox& box) const
{
    return new CPhysicsPrimitive_Box_Simple(box);
}

CPhysicsPrimitiveBase* CGameComponent_PhysicsSystem_Simple::CreateHeightmapPrimitive(
    CResourceObject_Heightmap& heightmap) const
{
    return new CPhysicsPrimitive_Heightmap_Simple(heightmap);
}

CPhysicsPrimitiveBase* CGameComponent_PhysicsSystem_Simple::CreateMeshPrimitive(CResourceObject_CollisionMesh& mesh) const
{
    return new CPhysicsPrimitive_TriangleMesh_Simple(&mesh);
}

CPhysicsPrimitiveBase* CGameComponent_PhysicsSystem_Simple::Create2DLinesPrimitive(
    CResourceObject_CollisionMesh2D& mesh) const
{
    return new CPhysicsPrimitive_2DLines_Simple(&mesh);
}
