#pragma once
// Hit points of a world object: damage and healing, damage states that swap graphic components and play effects and
// sounds, the take-hit and dying reactions, and at death the listeners, the effects, the owner's deletion and the
// scattering of what it carried.

#include "framework/AI/WorldObjectActionEventListener.h"
#include "framework/core/IndexedString.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Vector.h"

#include <vector>

class CObjectComponent_Health;
class CResourceObject_AudioSamplePlayer;
class CResourceObject_ObjectTemplate;
class CResourceObject_ParticleSystem;
class CWorldObjectBase;

// Told when an object dies; must unregister before it goes.
class CObjectHealthListener
{
public:
    virtual void OnDeath(CObjectComponent_Health* health) { (void)health; }

protected:
    ~CObjectHealthListener() = default;
};

class CObjectComponent_Health : public CObjectComponentBase, public CWorldObjectActionEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    struct CDamageState
    {
        // A fraction of the maximum health.
        float Threshold = 0.0f;
        // The owner's component shown only while this state is current.
        CIndexedString GraphicComponent;
        CSmartPointer<CResourceObject_ParticleSystem> Effect;
    };

    explicit CObjectComponent_Health(const CIndexedString& name);
    ~CObjectComponent_Health() override;

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void GetDebugText(std::vector<CString>& lines) const override;
    bool ShouldUpdate(float dt) override;
    // Regeneration, while alive.
    void Update(float dt) override;
    void OnBeginPlay() override { UpdateDamageState(); }
    // The dying reaction has ended: the owner goes.
    void OnActionEnd(CWorldObjectAction& action) override;

    // Lowers a living object's health; negative amounts heal up to the maximum.
    void TakeDamage(float amount);
    // A hit with a position and an optional attacker: the hit effect, the take-hit reaction, then the damage.
    void TakeHit(float amount, const C3DVector& hitPosition, CWorldObjectBase* attacker);
    // A living object set to 0 or less dies with health 0; any other value is capped at the maximum and revives the
    // dead silently.
    void SetHealth(float value);

    float GetHealth() const { return Health; }
    float GetMaxHealth() const { return MaxHealth; }
    void SetMaxHealth(float maxHealth) { MaxHealth = maxHealth; }
    // Health over maximum; 0 for a maximum of 0 or less.
    float GetHealthRatio() const;
    bool IsAlive() const { return Health > 0.0f; }
    bool IsDead() const { return !IsAlive(); }
    int GetCurrentDamageState() const { return CurrentDamageState; }
    bool HasBeenHit() const { return HasBeenHitFlag; }
    const C3DVector& GetLastHitPosition() const { return LastHitPosition; }
    CWorldObjectBase* GetLastAttacker() const { return LastAttacker.Get(); }
    CWorldObjectAction* GetDeathAction() const;

    // Appends, also a listener already listed.
    void RegisterHealthListener(CObjectHealthListener* listener);
    // The first entry equal to it.
    void UnregisterHealthListener(CObjectHealthListener* listener);

    bool ReactionsEnabled = true;
    float Regeneration = 0.0f;
    C3DVector DropVelocityOffset = C3DVector(0.0f, 0.0f, 0.5f);
    // Negative: derived from the sizes of the owner and the item.
    float DropDistance = -1.0f;
    // What the stream weapon scales its push on this object by.
    C3DVector ImpactForceScale = C3DVector(1.0f, 1.0f, 0.0f);
    std::vector<CDamageState> DamageStates;
    CSmartPointer<CResourceObject_ParticleSystem> DeathEffect;
    CSmartPointer<CResourceObject_ParticleSystem> HitEffect;
    CSmartPointer<CResourceObject_ObjectTemplate> DeathExplosion;
    CSmartPointer<CResourceObject_AudioSamplePlayer> AudioEffect;

protected:
    virtual void OnDeath();

private:
    void UpdateDamageState();
    void PlayHitEffect(const C3DVector& position);
    void PlayDeathEffect();
    void DropInventory();
    void PlayAudioEffect(int note);
    // A new effect object in the owner's world at the position.
    void SpawnEffect(CResourceObject_ParticleSystem& effect, const C3DVector& position);

    float Health = 10.0f;
    float MaxHealth = 10.0f;
    C3DVector LastHitPosition;
    bool HasBeenHitFlag = false;
    CWeakPointer<CWorldObjectBase> LastAttacker;
    CWeakPointer<CWorldObjectAction> DeathAction;
    int CurrentDamageState = -1;
    std::vector<CObjectHealthListener*> Listeners;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Health)
