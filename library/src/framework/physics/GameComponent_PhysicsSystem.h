#pragma once
// Base of the physics system game components: one collision world for every game world that is activated, found
// again by the game world; the factory of elements and collision primitives; and collisions resolved after the world
// update.

#include "framework/game/GameComponent.h"
#include "framework/math/Vector.h"

class C3DBox;
class CCollisionResolver;
class CPhysicsElementBase;
class CPhysicsPrimitiveBase;
class CPhysicsWorldBase;
class CResourceObject_CollisionMesh;
class CResourceObject_CollisionMesh2D;
class CResourceObject_Heightmap;
class CWorld;

class CGameComponent_PhysicsSystem : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_PhysicsSystem(const CIndexedString& name);

    // "WorldSize", "PartitionSize" and the child "DefaultGravityAccceleration" (the last one wins; its missing
    // components read as 0).
    void ReadFromXML(const CXmlElement& element) override;
    // The gravity child only.
    void WriteToXML(CXmlElement& element, bool full) const override;
    // A new collision world with the default gravity for the game world, replacing one it had, drawn for debugging
    // into the game's world scene graph.
    void PreWorldActivate(CWorld& world) override;

    // The caller owns what these make.
    virtual CPhysicsElementBase* CreateElement() const = 0;
    // A new collision world covering worldSize by worldSize, gravity not set.
    virtual CPhysicsWorldBase* CreateWorld(float worldSize, float partitionSize) const = 0;
    // The collision world of the game world, or null.
    virtual CPhysicsWorldBase* GetWorld(const CWorld& world) const = 0;
    // The running game's collision world of the game world; null without a world, a physics system or such an entry.
    static CPhysicsWorldBase* FindWorld(const CWorld* world);
    // The game world's entry now holds the collision world.
    virtual void AddWorld(CPhysicsWorldBase& physicsWorld, const CWorld& world) = 0;
    virtual void RemoveWorld(CPhysicsWorldBase& physicsWorld) = 0;
    virtual CPhysicsPrimitiveBase* CreateCylinderPrimitive(float radius, float height) const = 0;
    virtual CPhysicsPrimitiveBase* CreateSpherePrimitive(float radius) const = 0;
    virtual CPhysicsPrimitiveBase* CreateBoxPrimitive(const C3DBox& box) const = 0;
    virtual CPhysicsPrimitiveBase* CreateHeightmapPrimitive(CResourceObject_Heightmap& heightmap) const = 0;
    virtual CPhysicsPrimitiveBase* CreateMeshPrimitive(CResourceObject_CollisionMesh& mesh) const = 0;
    virtual CPhysicsPrimitiveBase* Create2DLinesPrimitive(CResourceObject_CollisionMesh2D& mesh) const = 0;
    // Queues the pair for the resolver after the world update; nothing here.
    virtual void ResolveCollision(CPhysicsElementBase&, CPhysicsElementBase&, CCollisionResolver*) {}

    C3DVector DefaultGravity = C3DVector(0.0f, 0.0f, 1000.0f);
    // Passed on to CreateWorld.
    float PartitionSize = 5000.0f;
    float WorldSize = 100000.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_PhysicsSystem)
