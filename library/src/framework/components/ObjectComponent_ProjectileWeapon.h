#pragma once
// A weapon that fires projectile objects: each shot copies the projectile template's object once per active barrel,
// places it at the barrel's muzzle, launches it and hands it the weapon and a target. The rate of fire, an optional
// warm-up, held (continuous) fire, ammunition, a health cost per shot and a fading muzzle flash are kept here.
// Copies that die are kept rather than destroyed, and a shot takes a kept one before it copies the template again: a
// warm shot then makes nothing. The weapon holds its kept copies; those in flight only know it weakly.
//
// [SECTION] CObjectComponent_ProjectileWeapon

#include "framework/components/ObjectComponent_WeaponBase.h"
#include "framework/core/BaseString.h"
#include "framework/core/IndexedString.h"
#include "framework/core/SharedObject.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Vector.h"

#include <cstdint>
#include <vector>

class CObjectComponent_Health;
class CObjectComponent_LightSource;
class CResourceObject_AudioSamplePlayer;
class CResourceObject_Material;
class CResourceObject_ObjectTemplate;
class CResourceObject_ParticleSystem;

// [SECTION] CObjectComponent_ProjectileWeapon

class CObjectComponent_ProjectileWeapon : public CObjectComponent_WeaponBase, public CWorldObjectKeeper
{
public:
    DECLARE_OBJECT_CLASS()

    class CBarrel
    {
    public:
        // An offset in the muzzle frame (along the heading when barrels are transformed).
        C3DVector Position;
        // Added to the heading when the barrel rotation is transformed, else the barrel's own world direction.
        CEulerRotation Rotation;
        bool Active = true;
    };

    explicit CObjectComponent_ProjectileWeapon(const CIndexedString& name);
    ~CObjectComponent_ProjectileWeapon() override;

    // Reads and writes straight from the object level: "UseAudioEffect" is not the projectile weapon's.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // A pending warm-up, continuous fire, and the muzzle light's fade.
    void Update(float dt) override;
    void OnOwnerRemovedFromWorld() override;
    // Finds the "MuzzleFlashLight" and the owner's health.
    void OnActivate() override;

    // A copy of this weapon's that died: kept for the next shot while the weapon keeps fewer than its limit.
    bool TakeBack(CWorldObjectBase& object) override;
    // Copies kept in all, in flight or waiting, and those waiting for a shot.
    size_t GetKeptProjectileCount() const;
    size_t GetWaitingProjectileCount() const { return WaitingProjectiles.size(); }
    // The most copies a weapon keeps; copies made beyond them are destroyed when they die.
    static constexpr size_t MaxKeptProjectiles = 16;

    // One shot from every active barrel, whatever the ammunition, interval or warm-up; the last copy launched, or
    // null.
    virtual CWorldObjectBase* FireProjectile();
    // Keeps the target (may be null) and fires when warm-up, ammunition and fire interval allow; null when it did
    // not fire.
    virtual CWorldObjectBase* PullTrigger(CWorldObjectBase* target);
    // An index beyond the barrels is ignored.
    virtual void ActivateBarrel(unsigned int index, bool active);
    void SetBarrelPosition(unsigned int index, const C3DVector& position);

    // Off also sends the warm-up back to idle, so the next burst warms up again.
    void EnableContinuousFire(bool on);
    bool IsContinuousFireOn() const { return ContinuousFire; }
    // Current + amount, within 0 .. maximum.
    void AddAmmo(int32_t amount);
    // Unlimited (negative initial) or some left.
    bool HasAmmo() const;
    // The muzzle position and launch direction of a valid barrel index.
    void GetProjectileLaunchPositionAndHeading(C3DVector& position, C3DVector& heading, int32_t barrel) const;

    // The projectile weapon an object uses: the named component (only if it is one), else the one of the item
    // equipped in the slot, else the object's own; null when none.
    static CObjectComponent_ProjectileWeapon* GetProjectileWeapon(CWorldObjectBase& object, unsigned int slot,
                                                                 const CString& name);

    // While on, the aim direction replaces the owner's facing in the launch geometry; control components set both.
    void SetAimDirectionOverride(bool on) { AimDirectionOverride = on; }
    bool GetAimDirectionOverride() const { return AimDirectionOverride; }
    void SetAimDirection(const C3DVector& direction) { AimDirection = direction; }
    const C3DVector& GetAimDirection() const { return AimDirection; }

    void SetTriggerTarget(CWorldObjectBase* target);
    CWorldObjectBase* GetTriggerTarget() const { return TriggerTarget.Get(); }
    CObjectComponent_LightSource* GetMuzzleLight() const { return MuzzleLight.Get(); }
    double GetLastFireTime() const { return LastFireTime; }
    float GetWarmUpTimer() const { return WarmUpTimer; }

    CSmartPointer<CResourceObject_ObjectTemplate> ProjectileTemplate;
    CSmartPointer<CResourceObject_ParticleSystem> MuzzleFlashEffect;
    // Drawn by the stream weapon only.
    CSmartPointer<CResourceObject_Material> MuzzleFlashMaterial;
    // Read and saved; the launch position does not come from it.
    CIndexedString MuzzleSocket;
    float MuzzleFlashStartSize = 20.0f;
    float MuzzleFlashEndSize = 40.0f;
    float MuzzleFlashDuration = 0.5f;
    float MuzzleFlashTimer = 0.0f;
    float FireInterval = 0.05f;
    C3DVector MuzzleOffset;
    float MuzzleVelocity = 300.0f;
    // 0 or less: no warm-up.
    float WarmUpTime = -1.0f;
    bool UseRelativeVelocity = true;
    float HealthCost = 0.0f;
    bool TransformBarrels = true;
    bool TransformBarrelRotation = true;
    // Negative: unlimited.
    int32_t InitialAmmo = -1;
    int32_t CurrentAmmo = 10;
    int32_t MaxAmmo = 10;
    // Nothing sets it; ammunition pick-ups compare their inventory name with it.
    CString AmmoName;
    std::vector<CBarrel> Barrels;
    // Played by the stream weapon only.
    CSmartPointer<CResourceObject_AudioSamplePlayer> FireSound;
    // Only the stream weapon's hits spare them.
    std::vector<CString> ImmuneFactions;

protected:
    // The object the shot is aimed at: the trigger target, else the best-facing perceived object of the wielder.
    CWorldObjectBase* ChooseTarget() const;
    // The wielder's measured velocity when relative velocity is used, else zero.
    C3DVector GetBaseVelocity() const;
    // The wielder's world time; 0 without a wielder in a world.
    double GetWielderWorldTime() const;

    // A waiting copy made ready to fly as a fresh copy of the template would, else a new copy (kept from now on when
    // there is room); null without one.
    void TakeProjectile(CSmartPointer<CWorldObjectBase>& copy);

    double LastFireTime = 0.0;
    // Every copy kept, in flight or waiting (a copy destroyed meanwhile leaves a null entry for the next one), and
    // those waiting for a shot.
    std::vector<CWeakPointer<CWorldObjectBase>> KeptProjectiles;
    std::vector<CSmartPointer<CWorldObjectBase>> WaitingProjectiles;
    bool AimDirectionOverride = false;
    C3DVector AimDirection;
    bool ContinuousFire = false;
    // -1 idle, above 0 warming up, 0 warmed up.
    float WarmUpTimer = -1.0f;
    CWeakPointer<CWorldObjectBase> TriggerTarget;
    CWeakPointer<CObjectComponent_LightSource> MuzzleLight;
    CWeakPointer<CObjectComponent_Health> OwnerHealth;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_ProjectileWeapon)
