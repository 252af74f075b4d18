#pragma once
// The physics system over the simple collision world, elements and primitives.

#include "framework/core/SharedObject.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsElementBase.h"

#include <map>
#include <vector>

class CGameComponent_PhysicsSystem_Simple : public CGameComponent_PhysicsSystem
{
public:
    DECLARE_OBJECT_CLASS()

    // A pair queued for its resolver. The elements are held weakly: deferred deletions of the world update may take
    // one before the queue is resolved, and such a pair is skipped.
    class CDeferredCollision
    {
    public:
        CWeakPointer<CPhysicsElementBase> First;
        CWeakPointer<CPhysicsElementBase> Second;
        CCollisionResolver* Resolver = nullptr;
        // The pair's addresses when it was queued, which file it in the queue's index; never followed.
        const CPhysicsElementBase* Key[2] = {nullptr, nullptr};
    };

    explicit CGameComponent_PhysicsSystem_Simple(const CIndexedString& name);
    ~CGameComponent_PhysicsSystem_Simple() override;

    // Every collision world, in key order.
    void Update(float dt) override;
    // Resolves the pairs queued during the update, those queued meanwhile included, then empties the queue.
    void PostWorldUpdate(float dt) override;
    // The dying world's entry goes too: a later world at the same address must not find its collision world.
    void OnWorldDestroy(CWorld& world) override;

    CPhysicsElementBase* CreateElement() const override;
    // A "SimplePhysicsWorld".
    CPhysicsWorldBase* CreateWorld(float worldSize, float partitionSize) const override;
    CPhysicsWorldBase* GetWorld(const CWorld& world) const override;
    void AddWorld(CPhysicsWorldBase& physicsWorld, const CWorld& world) override;
    // The first entry that holds it goes.
    void RemoveWorld(CPhysicsWorldBase& physicsWorld) override;
    CPhysicsPrimitiveBase* CreateCylinderPrimitive(float radius, float height) const override;
    CPhysicsPrimitiveBase* CreateSpherePrimitive(float radius) const override;
    CPhysicsPrimitiveBase* CreateBoxPrimitive(const C3DBox& box) const override;
    CPhysicsPrimitiveBase* CreateHeightmapPrimitive(CResourceObject_Heightmap& heightmap) const override;
    CPhysicsPrimitiveBase* CreateMeshPrimitive(CResourceObject_CollisionMesh& mesh) const override;
    // The primitive holds the mesh weakly.
    CPhysicsPrimitiveBase* Create2DLinesPrimitive(CResourceObject_CollisionMesh2D& mesh) const override;
    // Queued unless the pair is queued already in either order; the first report's resolver stays.
    void ResolveCollision(CPhysicsElementBase& first, CPhysicsElementBase& second,
                          CCollisionResolver* resolver) override;

    const std::vector<CDeferredCollision>& GetQueuedCollisions() const { return Queue; }

private:
    // The queue entry that holds the pair in either order, or null.
    const CDeferredCollision* FindQueued(const CPhysicsElementBase& first, const CPhysicsElementBase& second) const;
    // Files the queue entry at position in the index.
    void IndexQueued(size_t position);
    // Files the queue's last entry, the index growing first when it would be more than half full.
    void IndexLastQueued();

    std::map<const CWorld*, CSmartPointer<CPhysicsWorldBase> > Worlds;
    std::vector<CDeferredCollision> Queue;
    // An open-addressed index of the queue by pair (queue position + 1, 0 for an empty slot): crowds of cars report
    // many pairs, each several times a frame, and a scan of the queue for each report grows with the crowd. Its
    // room stays from frame to frame.
    std::vector<unsigned int> QueueIndex;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_PhysicsSystem_Simple)
