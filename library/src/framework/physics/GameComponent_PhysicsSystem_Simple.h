#pragma once
// The physics system over the simple collision world.

#include "framework/core/SharedObject.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"

#include <map>

class CGameComponent_PhysicsSystem_Simple : public CGameComponent_PhysicsSystem
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_PhysicsSystem_Simple(const CIndexedString& name);
    ~CGameComponent_PhysicsSystem_Simple() override;

    // A "SimplePhysicsWorld".
    CPhysicsWorldBase* CreateWorld(float worldSize, float partitionSize) const override;
    CPhysicsWorldBase* GetWorld(const CWorld& world) const override;
    void AddWorld(CPhysicsWorldBase& physicsWorld, const CWorld& world) override;
    // The first entry that holds it goes.
    void RemoveWorld(CPhysicsWorldBase& physicsWorld) override;
    // The dying world's entry goes too: a later world at the same address must not find its collision world.
    void OnWorldDestroy(CWorld& world) override;

private:
    std::map<const CWorld*, CSmartPointer<CPhysicsWorldBase> > Worlds;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_PhysicsSystem_Simple)
