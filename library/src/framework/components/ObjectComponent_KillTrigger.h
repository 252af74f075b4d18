#pragma once
// Turns an object with a physics body into a zone that sends players back: a player's object that touches it is put
// back at the position of the last checkpoint recorded for that player. No damage, no change of velocity or
// rotation; other objects are left alone.

#include "framework/components/PhysicsEventRegistrations.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/physics/PhysicsEventListener.h"

class CObjectComponent_Physics;

class CObjectComponent_KillTrigger : public CObjectComponentBase, public CPhysicsEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_KillTrigger(const CIndexedString& name) : CObjectComponentBase(name) {}
    // Leaves every physics body it listens to.
    ~CObjectComponent_KillTrigger() override;

    // Does nothing.
    void Trigger() {}
    // Listens to physics components attached after the trigger too.
    void OnComponentAddedToOwner(CObjectComponentBase& added) override;
    // Listens to the owner's physics component.
    void OnActivate() override;
    // Every contact of every frame: a player's object goes to its checkpoint.
    void OnPhysicsCollision(CObjectComponent_Physics& own, CObjectComponent_Physics& other) override;

private:
    CPhysicsEventRegistrations Listening;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_KillTrigger)
