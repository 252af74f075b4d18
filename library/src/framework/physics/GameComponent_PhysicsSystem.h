#pragma once
// Base of the physics system game components: one collision world for every game world that is activated, found
// again by the game world.

#include "framework/game/GameComponent.h"

class CPhysicsWorldBase;
class CWorld;

class CGameComponent_PhysicsSystem : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_PhysicsSystem(const CIndexedString& name);

    // A new collision world for the game world, replacing one it had.
    void PreWorldActivate(CWorld& world) override;

    // A new collision world covering worldSize by worldSize; the caller owns it.
    virtual CPhysicsWorldBase* CreateWorld(float worldSize, float partitionSize) const = 0;
    // The collision world of the game world, or null.
    virtual CPhysicsWorldBase* GetWorld(const CWorld& world) const = 0;
    // The game world's entry now holds the collision world.
    virtual void AddWorld(CPhysicsWorldBase& physicsWorld, const CWorld& world) = 0;
    virtual void RemoveWorld(CPhysicsWorldBase& physicsWorld) = 0;

    float WorldSize = 100000.0f;
    float PartitionSize = 5000.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_PhysicsSystem)
