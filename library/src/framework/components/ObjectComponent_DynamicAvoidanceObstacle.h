#pragma once
// Marks its owner as a moving obstacle for avoiding movers: while active, the owner is registered in the avoidance
// world of its world and re-hashed as it moves. The avoidance world owns the grid handle and sets and clears it here.

#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"

class CDynamicAvoidanceWorld;
class CGameComponent_PathingSystem;
class CWorld;
template <typename T> class CSpatialPartionerHandle;

class CObjectComponent_DynamicAvoidanceObstacle : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_DynamicAvoidanceObstacle(const CIndexedString& name);
    // Takes the owner out of the avoidance world when the component dies without being deactivated first.
    ~CObjectComponent_DynamicAvoidanceObstacle() override;

    // Registers the owner once an avoidance world exists for its world (the pathing system makes it after the
    // world's objects were activated).
    void Update(float dt) override;
    void OnOwnerMove() override;
    void OnActivate() override;
    // Unregisters the owner and forgets the avoidance world, so a move while inactive re-hashes nothing.
    void OnDeactivate() override;

    // Finds the pathing system and the avoidance world of the component's world.
    void CachePointers();

    // Null while the component has none (not looked up yet, deactivated, or the avoidance world died).
    CDynamicAvoidanceWorld* GetAvoidanceWorld() const { return AvoidanceWorld.Get(); }

    // Not owning: the avoidance world owns the handle and clears it here before deleting it.
    CSpatialPartionerHandle<CWorldObjectBase>* GetGridHandle() const { return GridHandle; }
    void SetGridHandle(CSpatialPartionerHandle<CWorldObjectBase>* handle) { GridHandle = handle; }

    // Replaces the pathing system's look-up of a world's avoidance world, for tests; null restores it.
    using CAvoidanceWorldLookup = CDynamicAvoidanceWorld* (*)(CWorld& world);
    static void SetAvoidanceWorldLookup(CAvoidanceWorldLookup lookup);

private:
    void Register(CWorldObjectBase& owner);

    CWeakPointer<CGameComponent_PathingSystem> PathingSystem;
    CWeakPointer<CDynamicAvoidanceWorld> AvoidanceWorld;
    // The object registered, held weakly: a component taken off its owner may outlive it.
    CWeakPointer<CWorldObjectBase> Registered;
    CSpatialPartionerHandle<CWorldObjectBase>* GridHandle = nullptr;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_DynamicAvoidanceObstacle)
