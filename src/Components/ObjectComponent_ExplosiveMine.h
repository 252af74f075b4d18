#pragma once
// Makes its object a mine: a car that touches it while it is armed is thrown up and spun, an explosion and its sound
// go off at the car, and the mine leaves the world at the end of the world update. Mines are dropped by the Mine
// power-up, or placed in a level. It spares nobody, not even the car that dropped it.

#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/components/PhysicsEventRegistrations.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"
#include "framework/physics/PhysicsEventListener.h"

class CObjectComponent_ExplosiveMine : public CObjectComponentBase, public CPhysicsEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    static constexpr float Spin = 500.0f;
    static constexpr float Throw = 300.0f;

    explicit CObjectComponent_ExplosiveMine(const CIndexedString& name) : CObjectComponentBase(name) {}
    // Leaves every physics body it listens to.
    ~CObjectComponent_ExplosiveMine() override;

    // "ExplosionEffect" and "AudioEffect", each with its "resource" file (the no-file marker when none).
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Each child replaces the value before; an empty path is none.
    void ReadFromXML(const CXmlElement& element) override;
    void OnComponentAddedToOwner(CObjectComponentBase& added) override;
    void OnActivate() override;
    // An armed mine touched by a car goes off, once.
    void OnPhysicsCollision(CObjectComponent_Physics& own, CObjectComponent_Physics& other) override;

    // Armed unless its own mover is a simple one that does not collide with the world (a mine still in the air).
    bool IsArmed() const;
    bool HasExploded() const { return Exploded; }

    CResourceObject_ParticleSystem* GetExplosionEffect() const { return ExplosionEffect.Get(); }
    void SetExplosionEffect(CResourceObject_ParticleSystem* effect) { ExplosionEffect = effect; }
    CResourceObject_AudioSamplePlayer* GetExplosionSound() const { return ExplosionSound.Get(); }
    void SetExplosionSound(CResourceObject_AudioSamplePlayer* sound) { ExplosionSound = sound; }

private:
    CSmartPointer<CResourceObject_ParticleSystem> ExplosionEffect;
    CSmartPointer<CResourceObject_AudioSamplePlayer> ExplosionSound;
    CPhysicsEventRegistrations Listening;
    // Both sides of a contact report it, and a second car may touch it in the same update: it goes off once.
    bool Exploded = false;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_ExplosiveMine)
