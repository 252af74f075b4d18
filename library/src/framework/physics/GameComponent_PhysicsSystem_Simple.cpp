/*
 * Keeps one simple collision world per game world and a queue of touching pairs that are settled
 * after the world update. ResolveCollision adds a pair to Queue and files its position in
 * QueueIndex, a hash table that lets FindQueued spot repeats without scanning. PostWorldUpdate
 * then runs the resolvers in queue order and empties both. The two containers must change
 * together, since the index holds nothing but positions in the queue. The remaining methods make
 * the simple variants of elements, worlds and primitives.
 */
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

#include <algorithm>
#include <cstdint>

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

namespace
{
// The slot a pair starts its search at, the same for either order.
size_t PairSlot(const CPhysicsElementBase* first, const CPhysicsElementBase* second, size_t mask)
{
    // Ordering the two addresses first makes the slot independent of who reported whom: 0x1000
    // with 0x2000 gives low 0x100 and high 0x200 either way round. The shift by 4 drops low bits
    // that aligned objects tend to share.
    const uintptr_t a = reinterpret_cast<uintptr_t>(first);
    const uintptr_t b = reinterpret_cast<uintptr_t>(second);
    const uint64_t low = std::min(a, b) >> 4;
    const uint64_t high = std::max(a, b) >> 4;
    // Two different multipliers keep the halves distinct before they are combined, and the shift
    // by 20 takes bits the multiplications have mixed well. The mask works as a remainder only
    // because the table size is a power of two.
    return static_cast<size_t>(((low * 0x9E3779B97F4A7C15ull) ^ (high * 0xC2B2AE3D27D4EB4Full)) >> 20) & mask;
}
} // namespace

void CGameComponent_PhysicsSystem_Simple::PostWorldUpdate(float dt)
{
    // By index, the size read afresh each time: a resolver may queue more pairs, which are resolved in this pass.
    for (size_t i = 0; i < Queue.size(); ++i)
    {
        CPhysicsElementBase* const first = Queue[i].First.Get();
        CPhysicsElementBase* const second = Queue[i].Second.Get();
        CCollisionResolver* const resolver = Queue[i].Resolver;
        if (!resolver || !first || !second)
            continue;
        // Held while the resolver runs, which may let go of them (and queue more, moving the queue).
        CSmartPointer<CPhysicsElementBase> const holdFirst(first);
        CSmartPointer<CPhysicsElementBase> const holdSecond(second);
        // The entry remains in the queue and the index after this call, so a resolver that reports
        // the same pair again adds nothing and cannot keep this loop running forever.
        resolver->ResolveCollision(*first, *second, dt);
    }
    // The storage stays for the next frame's pairs.
    if (!Queue.empty())
        std::fill(QueueIndex.begin(), QueueIndex.end(), 0u);
    // Emptied along with the index above: a slot left filled would send FindQueued to a position
    // the queue no longer has.
    Queue.clear();
}

const CGameComponent_PhysicsSystem_Simple::CDeferredCollision* CGameComponent_PhysicsSystem_Simple::FindQueued(
    const CPhysicsElementBase& first, const CPhysicsElementBase& second) const
{
    // Before the first pair there is no table, and the size minus 1 below would wrap round to a
    // huge mask.
    if (QueueIndex.empty())
        return nullptr;
    // Entries are filed under the pair they were queued with; one whose element has gone no longer matches, as a
    // new element at the same address must not be taken for it.
    const size_t mask = QueueIndex.size() - 1;
    // Walks from the pair's starting slot to the next, wrapping at the end (with mask 63, slot 63
    // is followed by 0), until an empty slot proves the pair absent. The search ends because the
    // table is kept at most half full.
    for (size_t slot = PairSlot(&first, &second, mask); QueueIndex[slot] != 0; slot = (slot + 1) & mask)
    {
        const CDeferredCollision& queued = Queue[QueueIndex[slot] - 1];
        const CPhysicsElementBase* const a = queued.First.Get();
        const CPhysicsElementBase* const b = queued.Second.Get();
        if ((a == &first && b == &second) || (a == &second && b == &first))
            return &queued;
    }
    return nullptr;
}

void CGameComponent_PhysicsSystem_Simple::IndexQueued(size_t position)
{
    // Uses the stored addresses and not the weak pointers, which may already be empty when the
    // table is rebuilt. The caller must have made sure that a slot is free, or the loop below
    // would not end.
    const CDeferredCollision& entry = Queue[position];
    const size_t mask = QueueIndex.size() - 1;
    size_t slot = PairSlot(entry.Key[0], entry.Key[1], mask);
    while (QueueIndex[slot] != 0)
        slot = (slot + 1) & mask;
    // Stored one higher than the position, so that queue entry 0 is not mistaken for an empty
    // slot.
    QueueIndex[slot] = static_cast<unsigned int>(position + 1);
}

void CGameComponent_PhysicsSystem_Simple::IndexLastQueued()
{
    // The queue already includes the new entry here. The first pair finds no table (2 > 0) and
    // creates 64 slots; these serve 32 pairs, and the 33rd (66 > 64) doubles them to 128.
    if (Queue.size() * 2 <= QueueIndex.size())
    {
        IndexQueued(Queue.size() - 1);
        return;
    }
    // Twice as large, every entry filed again under the pair it was queued with.
    QueueIndex.assign(std::max<size_t>(64, QueueIndex.size() * 2), 0u);
    // This covers the newest entry as well. Old slots cannot be carried over, because the larger
    // mask changes where a pair starts.
    for (size_t i = 0; i < Queue.size(); ++i)
        IndexQueued(i);
}

void CGameComponent_PhysicsSystem_Simple::ResolveCollision(CPhysicsElementBase& first, CPhysicsElementBase& second,
                                                           CCollisionResolver* resolver)
{
    if (FindQueued(first, second))
        return;
    Queue.emplace_back();
    CDeferredCollision& entry = Queue.back();
    entry.First = &first;
    entry.Second = &second;
    entry.Key[0] = &first;
    entry.Key[1] = &second;
    entry.Resolver = resolver;
    // Comes last, since the slot is computed from the entry's Key.
    IndexLastQueued();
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
    // The map's smart pointer now holds this world and lets go of the one it replaces, if there
    // was one.
    Worlds[&world] = &physicsWorld;
}

void CGameComponent_PhysicsSystem_Simple::RemoveWorld(CPhysicsWorldBase& physicsWorld)
{
    for (auto entry = Worlds.begin(); entry != Worlds.end(); ++entry)
    {
        if (entry->second.Get() == &physicsWorld)
        {
            // Erasing invalidates the iterator, so the loop must not go on from it.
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
