#pragma once
// The mover of a gauntlet character: shoves the pushable objects it runs into when it is the stronger, grabs and lets
// go of props through a "PushInteraction" and drags the grabbed ones along at its own velocity, and flings a prop
// away through a "ThrowInteraction". Characters are pushable themselves, so they can shove one another.

#include "Components/ObjectComponent_GauntletPushablePhysics.h"
#include "framework/components/ObjectComponent_PlayerInteraction.h"
#include "framework/core/SharedObject.h"

#include <vector>

class CObjectComponent_GauntletCharacterPhysics : public CObjectComponent_GauntletPushablePhysics,
                                                  public CPlayerInteractionListener
{
public:
    DECLARE_OBJECT_CLASS()

    // Push on contact: 20 per unit of push strength over the other's.
    static constexpr float ContactPushForce = 20.0f;
    // A pushable biped met without the push rules.
    static constexpr float BipedPushForce = 50.0f;
    static constexpr float ThrowForce = 800.0f;
    // A dragged prop farther than this (planar) is let go.
    static constexpr float MaxDragDistance = 120.0f;

    explicit CObjectComponent_GauntletCharacterPhysics(const CIndexedString& name);

    // "push_deflect" and "auto_push" of any "Properties" child, after the pushable part.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Release test and facing for the first dragged prop, the own step, then the props take the new velocity.
    void Update(float dt) override;
    // The push rules, then the simple mover's contact.
    void OnCollision(CObjectComponent_Physics& other, const C3DVector& normal) override;

    void OnBeginInteraction(CObjectComponent_PlayerInteraction* interaction, CWorldObjectBase* interactor) override;
    void OnEndInteraction(CObjectComponent_PlayerInteraction*, CWorldObjectBase*) override {}

    // The props being dragged, in grab order; a destroyed one reads null.
    const std::vector<CWeakPointer<CWorldObjectBase>>& GetPushedObjects() const { return PushedObjects; }
    bool IsPushing(const CWorldObjectBase& object) const;

    bool PushDeflect = false;
    bool AutoPush = true;

private:
    // Stops the prop and takes it off the list.
    void LetGo(size_t index);
    void UpdateFirstPushedObject();

    std::vector<CWeakPointer<CWorldObjectBase>> PushedObjects;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_GauntletCharacterPhysics)
