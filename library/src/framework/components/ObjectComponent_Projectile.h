#pragma once
// A fired projectile's behaviour. It gives its owner projectile physics when the owner has no such mover and listens
// to it, holds the weapon that fired it, steers toward a seek target, and answers blocking hits on anything but the
// weapon's owner and wielder. What a hit does (effects, damage, removal) comes with the gameplay components.

#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/physics/PhysicsEventListener.h"

class CObjectComponent_ProjectileWeapon;

class CObjectComponent_Projectile : public CObjectComponentBase, public CPhysicsEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_Projectile(const CIndexedString& name) : CObjectComponentBase(name) {}
    // Stops listening, so the physics component never calls a dead listener.
    ~CObjectComponent_Projectile() override;

    // Adds a projectile physics component to an owner without one and listens to the owner's projectile physics.
    void OnActivate() override;
    void OnDeactivate() override;
    // Turns the owner toward the seek target while there is one.
    void Update(float dt) override;

    void OnPhysicsCollision(CObjectComponent_Physics& listened, CObjectComponent_Physics& other) override;

    // Set by the weapon as it fires; held weakly.
    void SetFiringWeapon(CObjectComponent_ProjectileWeapon* weapon) { FiringWeapon = weapon; }
    CObjectComponent_ProjectileWeapon* GetFiringWeapon() const { return FiringWeapon.Get(); }
    void SetSeekTarget(CWorldObjectBase* target) { SeekTarget = target; }
    CWorldObjectBase* GetSeekTarget() const { return SeekTarget.Get(); }
    CObjectComponent_Physics* GetListenedPhysics() const { return ListenedPhysics.Get(); }

protected:
    // A blocking element of another object struck; nothing here.
    virtual void OnImpact(CObjectComponent_Physics& /*other*/) {}

private:
    void StopListening();

    CWeakPointer<CObjectComponent_ProjectileWeapon> FiringWeapon;
    CWeakPointer<CWorldObjectBase> SeekTarget;
    CWeakPointer<CObjectComponent_Physics> ListenedPhysics;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Projectile)
