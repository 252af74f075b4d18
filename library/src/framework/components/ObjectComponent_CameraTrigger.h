#pragma once
// Turns a collision volume into a camera switch: while a player's object keeps touching the owner's physics body,
// that player's view blends to the target camera; once it has been out of contact for more than half a second, the
// view blends back to the player's default camera over one second.

#include "framework/components/PhysicsEventRegistrations.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/physics/PhysicsEventListener.h"

class CObjectComponent_Camera;
class CObjectComponent_Physics;
class CPlayer;

class CObjectComponent_CameraTrigger : public CObjectComponentBase, public CPhysicsEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_CameraTrigger(const CIndexedString& name) : CObjectComponentBase(name) {}
    // Leaves every physics body it listened to.
    ~CObjectComponent_CameraTrigger() override;

    // "Camera" (a reference) and "Settings" "BlendTime" (0 when the element lacks it, 1 without the element).
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Blends back once the contact is over; the timer runs only while there is a target camera.
    void Update(float dt) override;
    void OnComponentAddedToOwner(CObjectComponentBase& component) override;
    void OnActivate() override;
    // Every contact of every frame: a player's object switches (or keeps) the trigger camera.
    void OnPhysicsCollision(CObjectComponent_Physics& own, CObjectComponent_Physics& other) override;

    void Trigger(CPlayer& player);
    void SetCameraTarget(CWorldObjectBase& object);

    bool IsTriggered() const { return Triggered != 0; }
    float GetTimer() const { return Timer; }

    float BlendTime = 1.0f;
    // Contact-free time after which the view blends back, and how long that blend takes.
    static constexpr float ReleaseDelay = 0.5f;
    static constexpr float ReturnBlendTime = 1.0f;

private:
    CObjectComponent_Camera* TargetCamera() const;

    CPhysicsEventRegistrations Listening;
    int Triggered = 0;
    float Timer = -1.0f;
    // Held weakly: the player may be unregistered while the trigger camera shows.
    CWeakPointer<CPlayer> Player;
    CSerializableSmartPointer<CWorldObjectBase> CameraTarget;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_CameraTrigger)
