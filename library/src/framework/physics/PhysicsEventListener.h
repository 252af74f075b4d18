#pragma once
// Told by a physics component about its collisions and touches. The listened component is the one the listener
// registered with; the other is the one it met. Listeners are held as plain pointers: unregister before dying.

class CObjectComponent_Physics;

class CPhysicsEventListener
{
public:
    virtual void OnPhysicsCollision(CObjectComponent_Physics& listened, CObjectComponent_Physics& other) = 0;
    // The first collision of a contact, before its OnPhysicsCollision.
    virtual void OnTouch(CObjectComponent_Physics& /*listened*/, CObjectComponent_Physics& /*other*/) {}
    virtual void OnTouchEnd(CObjectComponent_Physics& /*listened*/, CObjectComponent_Physics& /*other*/) {}

protected:
    ~CPhysicsEventListener() = default;
};
