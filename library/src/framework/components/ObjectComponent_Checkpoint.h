#pragma once
// Makes its owner a respawn checkpoint: when the first player's object touches it, the checkpoint manager records it
// as that player's checkpoint. Race checkpoints derive from it.

#include "framework/components/PhysicsEventRegistrations.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/physics/PhysicsEventListener.h"

class CObjectComponent_Checkpoint : public CObjectComponentBase, public CPhysicsEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    // Named with the running number of every object component, not of checkpoints.
    CObjectComponent_Checkpoint();
    // A derived checkpoint's own name.
    explicit CObjectComponent_Checkpoint(const CIndexedString& name);
    // Leaves every physics body it listens to.
    ~CObjectComponent_Checkpoint() override;

    // Only the object component part: a checkpoint has no settings of its own.
    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    // Listens to physics components attached after the checkpoint too.
    void OnComponentAddedToOwner(CObjectComponentBase& added) override;
    // Listens to the owner's physics component.
    void OnActivate() override;
    // Every contact of the first player's object records the owner again.
    void OnPhysicsCollision(CObjectComponent_Physics& own, CObjectComponent_Physics& other) override;

private:
    CPhysicsEventRegistrations Listening;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Checkpoint)
