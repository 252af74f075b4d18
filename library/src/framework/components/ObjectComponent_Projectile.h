#pragma once
// A fired projectile: it gives its owner projectile physics when the owner has no such mover and listens to it,
// holds the weapon that fired it, expires after its lifetime, steers toward its target when it seeks, and on the
// first blocking hit on anything but the weapon's owner and wielder shows its impact, damages the victim and waits
// to die: its particle trail fades out and removes the object, or without a trail the object goes at once.

#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Vector.h"
#include "framework/physics/PhysicsEventListener.h"

class CObjectComponent_ProjectileWeapon;
class CResourceObject_AudioSamplePlayer;
class CResourceObject_ParticleSystem;

class CObjectComponent_Projectile : public CObjectComponentBase, public CPhysicsEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_Projectile(const CIndexedString& name);
    // Stops listening, so the physics component never calls a dead listener.
    ~CObjectComponent_Projectile() override;

    // "ImpactEffect", "ExpireEffect", "Behaviour", "ImpactSFX", "ExpireSFX".
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Expiry after the lifetime, then steering toward the target while seeking.
    void Update(float dt) override;
    // Adds a projectile physics component to an owner without one and listens to the owner's projectile physics.
    void OnActivate() override;
    void OnDeactivate() override;

    void OnPhysicsCollision(CObjectComponent_Physics& listened, CObjectComponent_Physics& other) override;

    // Records the world time and position of the launch; the lifetime counts from here.
    void OnFire();
    // Stops the particle emitters and lets them remove the object, switches the other components off, and without
    // particles marks the object for deletion at once.
    void WaitToDie();
    // Ready to be fired again, as a fresh copy: not dying, never fired, no weapon or target.
    void Rearm();

    // Set by the weapon as it fires; held weakly.
    void SetFiringWeapon(CObjectComponent_ProjectileWeapon* weapon) { FiringWeapon = weapon; }
    CObjectComponent_ProjectileWeapon* GetFiringWeapon() const { return FiringWeapon.Get(); }
    // Null clears it; held weakly.
    void SetTarget(CWorldObjectBase* target) { Target = target; }
    CWorldObjectBase* GetTarget() const { return Target.Get(); }
    CObjectComponent_Physics* GetListenedPhysics() const { return ListenedPhysics.Get(); }
    double GetFireTime() const { return FireTime; }
    const C3DVector& GetFirePosition() const { return FirePosition; }
    bool IsDying() const { return Dying; }

    float Lifetime = 1.0f;
    bool SeekTarget = false;
    float Damage = 1.0f;
    CSmartPointer<CResourceObject_ParticleSystem> ImpactEffect;
    CSmartPointer<CResourceObject_ParticleSystem> ExpireEffect;
    CSmartPointer<CResourceObject_AudioSamplePlayer> ImpactSound;
    CSmartPointer<CResourceObject_AudioSamplePlayer> ExpireSound;

protected:
    // A blocking element of another object struck: the impact effect and sound, the victim's hit, then waiting to
    // die.
    virtual void OnImpact(CObjectComponent_Physics& other);

private:
    void StopListening();
    // The effect as an object of its own in the owner's world at the owner's position.
    void SpawnEffect(CResourceObject_ParticleSystem* effect);
    void PlaySound(const CResourceObject_AudioSamplePlayer* sound);

    // -1: never fired, so it never expires.
    double FireTime = -1.0;
    C3DVector FirePosition;
    bool Dying = false;
    CWeakPointer<CObjectComponent_ProjectileWeapon> FiringWeapon;
    CWeakPointer<CWorldObjectBase> Target;
    CWeakPointer<CObjectComponent_Physics> ListenedPhysics;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Projectile)
