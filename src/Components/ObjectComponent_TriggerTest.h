#pragma once
// A fixture for physics collision events: every collision the owner's physics reports turns the owner 10 degrees
// counter-clockwise about Z, so a level shows at a glance which bodies are being hit and how often.

#include "framework/components/PhysicsEventRegistrations.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/physics/PhysicsEventListener.h"

class CObjectComponent_Physics;

class CObjectComponent_TriggerTest : public CObjectComponentBase, public CPhysicsEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_TriggerTest(const CIndexedString& name) : CObjectComponentBase(name) {}
    // Leaves every physics body it listens to.
    ~CObjectComponent_TriggerTest() override;

    // Listens to physics components attached after this one too.
    void OnComponentAddedToOwner(CObjectComponentBase& added) override;
    // Listens to the owner's first physics component.
    void OnActivate() override;
    // Yaw + 10 degrees; pitch and roll kept.
    void OnPhysicsCollision(CObjectComponent_Physics& own, CObjectComponent_Physics& other) override;

private:
    CPhysicsEventRegistrations Listening;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_TriggerTest)
