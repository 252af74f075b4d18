/*
 * Carries a projectile from launch to removal. OnActivate ties it to the owner's projectile
 * physics, and OnFire starts the clock that Update checks against the lifetime. A collision
 * reported by the physics leads to OnImpact; that and expiry both finish in WaitToDie, after which
 * Dying keeps a projectile with a particle trail from acting again. Effects, sounds and hits can
 * remove objects, so weak pointers are checked again after such calls. Rearm resets the launch
 * state for another shot.
 */
#include "framework/components/ObjectComponent_Projectile.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/components/ObjectComponent_ParticleSystem.h"
#include "framework/components/ObjectComponent_ProjectilePhysics.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/core/ThreadKept.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/Particles/ParticleUtil.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"
#include "framework/io/XmlElement.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Matrix.h"
#include "framework/physics/PhysicsElementBase.h"

#include <memory>
#include <vector>

IMPLEMENT_OBJECT_CLASS(CObjectComponent_Projectile, &Class_CObjectComponentBase)

namespace
{
const char* const SourceFile = "ObjectComponent_Projectile";
} // namespace

CObjectComponent_Projectile::CObjectComponent_Projectile(const CIndexedString& name) : CObjectComponentBase(name)
{
}

CObjectComponent_Projectile::~CObjectComponent_Projectile()
{
    StopListening();
}

// Child elements may come in any order, and unknown tags are passed over. When a tag is repeated,
// the later one wins.
void CObjectComponent_Projectile::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("ImpactEffect"))
            ImpactEffect = CObjectComponent_WeaponBase::LoadResource<CResourceObject_ParticleSystem>(
                *child, "resource", Class_CResourceObject_ParticleSystem);
        else if (child->hasTagName("ExpireEffect"))
            ExpireEffect = CObjectComponent_WeaponBase::LoadResource<CResourceObject_ParticleSystem>(
                *child, "resource", Class_CResourceObject_ParticleSystem);
        else if (child->hasTagName("Behaviour"))
        {
            // The current values serve as defaults, so a "Behaviour" element changes just the
            // attributes it has.
            Lifetime = child->getFloatAttribute("Lifetime", Lifetime);
            SeekTarget = child->getBoolAttribute("SeekTarget", SeekTarget);
            Damage = child->getFloatAttribute("Damage", Damage);
        }
        else if (child->hasTagName("ImpactSFX"))
            ImpactSound = CObjectComponent_WeaponBase::LoadResource<CResourceObject_AudioSamplePlayer>(
                *child, "resource", Class_CResourceObject_AudioSamplePlayer);
        else if (child->hasTagName("ExpireSFX"))
            ExpireSound = CObjectComponent_WeaponBase::LoadResource<CResourceObject_AudioSamplePlayer>(
                *child, "resource", Class_CResourceObject_AudioSamplePlayer);
    }
}

void CObjectComponent_Projectile::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    auto* behaviour = new CXmlElement(CString("Behaviour"));
    behaviour->setAttribute(CString("Lifetime"), Lifetime);
    behaviour->setAttribute(CString("SeekTarget"), SeekTarget);
    behaviour->setAttribute(CString("Damage"), Damage);
    element.addChildElement(behaviour);
    const struct
    {
        const char* Tag;
        const CResourceObject* Resource;
    } resources[] = {{"ImpactEffect", ImpactEffect.Get()},
                     {"ExpireEffect", ExpireEffect.Get()},
                     {"ImpactSFX", ImpactSound.Get()},
                     {"ExpireSFX", ExpireSound.Get()}};
    // All four elements are written even without a resource; CFile::NonExistant then stands in for
    // the file.
    for (const auto& entry : resources)
    {
        auto* child = new CXmlElement(CString(entry.Tag));
        child->setAttribute(CString("resource"),
                            entry.Resource ? entry.Resource->GetFileSource() : CFile::NonExistant);
        element.addChildElement(child);
    }
}

// May be called repeatedly: once the pointer is cleared, or the physics component is gone, there
// is nothing left to unregister.
void CObjectComponent_Projectile::StopListening()
{
    if (CObjectComponent_Physics* physics = ListenedPhysics.Get())
        physics->UnregisterEventListener(*this);
    ListenedPhysics = nullptr;
}

void CObjectComponent_Projectile::OnActivate()
{
    CObjectComponentBase::OnActivate();
    CWorldObjectBase* owner = GetOwner();
    RQWarning(owner != nullptr, "physics", SourceFile, 51, "Assert!");
    if (!owner)
        return;
    // Searched by the projectile physics class, so a physics component of another kind does not
    // count and a projectile mover is added beside it.
    auto* physics =
        dynamic_cast<CObjectComponent_Physics*>(owner->GetObjectComponent(Class_CObjectComponent_ProjectilePhysics));
    if (!physics)
    {
        physics = new CObjectComponent_ProjectilePhysics(Class_CObjectComponent_ProjectilePhysics.GetUniqueObjectName());
        owner->AddObjectComponent(*physics, true);
    }
    // A listener left on an earlier physics component would go on reporting collisions here, so it
    // is taken off before the new one is registered.
    if (physics != ListenedPhysics.Get())
        StopListening();
    physics->RegisterEventListener(*this);
    ListenedPhysics = physics;
    // The mover needs the projectile to learn the firing weapon, whose owner and wielder it passes
    // through. Its own OnActivate may have run before this component could be found.
    if (auto* projectilePhysics = dynamic_cast<CObjectComponent_ProjectilePhysics*>(physics))
        projectilePhysics->SetProjectileComponent(this);
}

void CObjectComponent_Projectile::OnDeactivate()
{
    StopListening();
    CObjectComponentBase::OnDeactivate();
}

// The owner must already be in a world, whose clock is read here. Otherwise FireTime keeps its
// value, and a projectile that was never fired does not expire.
void CObjectComponent_Projectile::OnFire()
{
    CWorldObjectBase* owner = GetOwner();
    const bool placed = owner && owner->GetOwner();
    RQWarning(placed, "Owner && Owner->GetOwner()", SourceFile, 62, "Assert!");
    if (!placed)
        return;
    FireTime = owner->GetOwner()->WorldTime;
    FirePosition = owner->GetPosition();
}

void CObjectComponent_Projectile::Update(float dt)
{
    CObjectComponentBase::Update(dt);
    if (Dying)
        return;
    CWorldObjectBase* owner = GetOwner();
    const bool placed = owner && owner->GetOwner();
    RQWarning(placed, "Owner && Owner->GetOwner()", SourceFile, 108, "Assert!");
    if (!placed)
        return;
    // A negative FireTime means not fired. With a Lifetime of 1.5 and a launch at 10.0, the first
    // update with a world time above 11.5 ends the flight; at exactly 11.5 it still flies.
    if (FireTime >= 0.0 && owner->GetOwner()->WorldTime - FireTime > static_cast<double>(Lifetime))
    {
        // The effect and the sound call out and may remove this component, so it is checked before
        // WaitToDie touches it.
        CWeakPointer<CObjectComponentBase> self(this);
        SpawnEffect(ExpireEffect.Get());
        PlaySound(ExpireSound.Get());
        if (self.Get())
            WaitToDie();
        return;
    }
    CWorldObjectBase* target = Target.Get();
    CObjectComponent_Physics* physics = owner->GetPhysicsComponent();
    if (!SeekTarget || !target || !physics)
        return;
    // Worked out anew from both current positions on every update, so a moving target is followed.
    // The turning itself is left to the physics component.
    const C3DVector toward = target->GetPosition() - owner->GetPosition();
    physics->TurnTowardRotation(CQuaternion(CMatrix3(toward.ToEuler())));
}

void CObjectComponent_Projectile::OnPhysicsCollision(CObjectComponent_Physics&, CObjectComponent_Physics& other)
{
    // While the trail fades the object still exists, and a second collision must not do damage
    // again.
    if (Dying)
        return;
    // Non-blocking elements are flown through: the physics reports them, but they neither take
    // damage here nor end the flight.
    const CPhysicsElementBase* element = other.GetPhysicsElement();
    if (!element || !element->IsBlocking())
        return;
    CWorldObjectBase* otherOwner = other.GetOwner();
    // The weapon is held weakly; once it is gone, no object is exempt any more. A struck component
    // without an owner counts as an impact, though there is then no victim to damage.
    if (CObjectComponent_ProjectileWeapon* weapon = FiringWeapon.Get())
        if (otherOwner && (otherOwner == weapon->GetOwner() || otherOwner == weapon->GetWielder()))
            return;
    OnImpact(other);
}

void CObjectComponent_Projectile::OnImpact(CObjectComponent_Physics& other)
{
    // Effects, sounds and the victim's hit call out; the victim or this projectile may be gone afterwards.
    CWeakPointer<CObjectComponentBase> self(this);
    // Taken before anything calls out, since the reference to the other component may not be valid
    // afterwards.
    CWeakPointer<CWorldObjectBase> victim(other.GetOwner());
    SpawnEffect(ImpactEffect.Get());
    PlaySound(ImpactSound.Get());
    // GetOwner may be called only while this component lives, hence the test of self first.
    CWorldObjectBase* owner = self.Get() ? GetOwner() : nullptr;
    if (!owner)
        return;
    // A victim without a health component takes no damage but still ends the projectile. The
    // owner's position and the owner itself go along as where the hit came from and what dealt it.
    if (CWorldObjectBase* hit = victim.Get())
        if (auto* health =
                dynamic_cast<CObjectComponent_Health*>(hit->GetObjectComponent(Class_CObjectComponent_Health)))
            health->TakeHit(Damage, owner->GetPosition(), owner);
    // TakeHit can set off further removals, so self is tested once more.
    if (self.Get())
        WaitToDie();
}

namespace
{
// WaitToDie's lists, kept by the thread so that a projectile's end takes no block; a call reached from inside one
// (a component switched off that ends another projectile) takes lists of its own.
struct SDyingLists
{
    std::vector<CObjectComponent_ParticleSystem*> Particles;
    std::vector<CObjectComponentBase*> All;
    // Strong references, unlike the two raw lists above, because these components are switched off
    // one after another and each step may remove others.
    std::vector<CSmartPointer<CObjectComponentBase>> Others;
};
struct SDyingListsTag;
} // namespace

void CObjectComponent_Projectile::WaitToDie()
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    const CThreadKeptScope<SDyingLists, SDyingListsTag> scope;
    SDyingLists& lists = scope.Get();
    // Switching components off calls out; the owner may go meanwhile.
    CWeakPointer<CWorldObjectBase> alive(owner);
    lists.Particles.clear();
    owner->GetComponentsOfType(lists.Particles);
    const bool noParticles = lists.Particles.empty();
    for (CObjectComponent_ParticleSystem* system : lists.Particles)
    {
        // The trail is left to run out, and the last particles then take care of the removal.
        // Dying bridges the time until then.
        system->StopEmitters();
        system->SetDestroyWhenFinished(true);
        Dying = true;
    }
    lists.All.clear();
    owner->GetAllComponents(lists.All);
    // Two kinds of component stay on: the particle systems, which must keep running to fade out,
    // and this one, which is already at work here.
    lists.Others.clear();
    for (CObjectComponentBase* component : lists.All)
        if (component != this && !component->GetClass().IsA(Class_CObjectComponent_ParticleSystem))
            lists.Others.emplace_back(component);
    // Held, so none goes while the others are switched off; one taken off the owner meanwhile is left alone.
    for (const CSmartPointer<CObjectComponentBase>& component : lists.Others)
        if (alive.Get() && component->GetOwner() == owner && !component->IsPendingRemoval())
            component->Activate(false);
    // The lists outlive this call, so references left in them would keep the components alive
    // until another projectile ended.
    lists.Others.clear();
    // Without a particle system nothing would remove the object later, so it is marked here, if it
    // still exists.
    if (noParticles && alive.Get())
        owner->SetToBeDeleted();
}

// Lifetime, damage, effects and sounds stay as they are. Components switched off and emitters
// stopped by WaitToDie are not started again here.
void CObjectComponent_Projectile::Rearm()
{
    Dying = false;
    FireTime = -1.0;
    FirePosition = C3DVector();
    FiringWeapon = nullptr;
    Target = nullptr;
}

void CObjectComponent_Projectile::SpawnEffect(CResourceObject_ParticleSystem* effect)
{
    CWorldObjectBase* owner = GetOwner();
    CWorld* world = owner ? owner->GetWorld() : nullptr;
    if (!effect || !world)
        return;
    // Read before the effect joins the world, because the owner may be gone after that call.
    const C3DVector position = owner->GetPosition();
    if (CWorldObjectBase* object = CParticleUtil::CreateParticleSystemWorldObject(*effect))
    {
        // Keeps the new object alive until it has been placed, whatever AddObject sets off.
        CSmartPointer<CWorldObjectBase> hold(object);
        world->AddObject(*object, true);
        object->SetPosition(position);
    }
}

void CObjectComponent_Projectile::PlaySound(const CResourceObject_AudioSamplePlayer* sound)
{
    static const CManagedPropertyMap<CIndexedString> noProperties;
    if (CWorldObjectBase* owner = GetOwner())
        CObjectComponent_WeaponBase::PlaySample(sound, 0, 100, noProperties, *owner, owner->GetPosition(), false);
}
