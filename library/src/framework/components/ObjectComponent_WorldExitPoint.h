#pragma once
// Sends the local player's object and its followers to another level, to a numbered entry point there, after a delay,
// when the player touches the owner's physics body.

#include "framework/components/PhysicsEventRegistrations.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/io/File.h"
#include "framework/physics/PhysicsEventListener.h"

#include <vector>

class CObjectComponent_Physics;
class CWorldObjectBase;

class CObjectComponent_WorldExitPoint : public CObjectComponentBase, public CPhysicsEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_WorldExitPoint(const CIndexedString& name);
    // Leaves every physics body it listens to.
    ~CObjectComponent_WorldExitPoint() override;

    // "TransitionDelay", "Destination" with "Level" and "StartPoint", "ExitTargetObject" (a reference).
    void ReadFromXML(const CXmlElement& element) override;
    // Everything, always; "Level" as a relative path.
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Listens to the owner's first physics component.
    void OnActivate() override;
    // Only a physics component named exactly "ExitPhysics" is listened to once the exit is in place.
    void OnComponentAddedToOwner(CObjectComponentBase& added) override;
    // Every contact of every frame: the local player's object asks for the transition and tells the owner's script.
    void OnPhysicsCollision(CObjectComponent_Physics& own, CObjectComponent_Physics& other) override;

    // Asks the world manager for the transition, every object to this exit's entry index.
    void DoWorldTransition(const std::vector<CWorldObjectBase*>& objects);

    CFile Destination;
    // A negative "StartPoint" wraps to a large index, which no entry point has.
    unsigned int EntryIndex = 0;
    float Delay = 0.0f;
    // Handed to the owner's script with the player's object.
    CSerializableSmartPointer<CWorldObjectBase> ExitTargetObject;

private:
    CPhysicsEventRegistrations Listening;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_WorldExitPoint)
