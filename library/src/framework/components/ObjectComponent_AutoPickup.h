#pragma once
// Makes an item collect itself: when an object a player controls runs into it, the item goes into that object's
// inventory without an explicit interaction, marked by an optional particle effect and an optional sound at the
// collector.

#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/components/PhysicsEventRegistrations.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"
#include "framework/physics/PhysicsEventListener.h"

class CObjectComponent_AutoPickup : public CObjectComponentBase, public CPhysicsEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_AutoPickup(const CIndexedString& name) : CObjectComponentBase(name) {}
    // Leaves every physics body it listens to.
    ~CObjectComponent_AutoPickup() override;

    // "PickupEffect" then "AudioEffect", each with its "resource" path (empty when none).
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Each element replaces the value before; an empty or unloadable path clears it.
    void ReadFromXML(const CXmlElement& element) override;
    // Listens to physics components attached after the pickup too.
    void OnComponentAddedToOwner(CObjectComponentBase& added) override;
    // Listens to the owner's physics component.
    void OnActivate() override;
    // Every contact: a player's object with an inventory that lacks this item collects it.
    void OnPhysicsCollision(CObjectComponent_Physics& own, CObjectComponent_Physics& other) override;

    CResourceObject_ParticleSystem* GetPickupEffect() const { return PickupEffect.Get(); }
    void SetPickupEffect(CResourceObject_ParticleSystem* effect) { PickupEffect = effect; }
    CResourceObject_AudioSamplePlayer* GetAudioEffect() const { return AudioEffect.Get(); }
    void SetAudioEffect(CResourceObject_AudioSamplePlayer* effect) { AudioEffect = effect; }

private:
    // The particle object at the collector, in the collector's world.
    static void ShowPickupEffect(CWorldObjectBase& collector, CResourceObject_ParticleSystem* system);

    CSmartPointer<CResourceObject_ParticleSystem> PickupEffect;
    CSmartPointer<CResourceObject_AudioSamplePlayer> AudioEffect;
    CPhysicsEventRegistrations Listening;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_AutoPickup)
