/*
 * Turns trigger pulls into projectiles copied from a template and launched from each active
 * barrel. PullTrigger checks warm-up, ammunition and the time since the last shot, then calls the
 * virtual FireProjectile, which takes a copy from TakeProjectile, places it by the launch
 * geometry, adds it to the wielder's world and starts it. Update finishes the warm-up, repeats the
 * pull during continuous fire and fades the muzzle flash. Copies this weapon keeps return through
 * TakeBack and wait in WaitingProjectiles for another launch. The clock is the wielder's world
 * time, so without a wielder in a world nothing fires.
 */
#include "framework/components/ObjectComponent_ProjectileWeapon.h"

// [SECTION] XML
// [SECTION] Trigger, update and activation
// [SECTION] Firing
// [SECTION] Launch geometry and look-up

#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_LightSource.h"
#include "framework/components/ObjectComponent_ParticleSystem.h"
#include "framework/components/ObjectComponent_Perception.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_Projectile.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/Particles/ParticleUtil.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"
#include "framework/math/Matrix.h"
#include "framework/math/MathDefines.h"
#include "framework/math/Quaternion.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_ProjectileWeapon, &Class_CObjectComponent_WeaponBase,
                              return new CObjectComponent_ProjectileWeapon(
                                  Class_CObjectComponentBase.GetUniqueObjectName());)

namespace
{
// Barrel and immune-faction indices come from data; a byte's worth keeps a bad file from sizing a huge list.
const int MaxListIndex = 255;

// The list entry an element's "index" names, grown to reach it; null (logged) for an index out of range.
template <class T>
T* IndexedEntry(std::vector<T>& list, const CXmlElement& child, const CObjectComponentBase& owner)
{
    // A missing "index" means entry 0.
    const int index = child.getIntAttribute("index", 0);
    if (index < 0 || index > MaxListIndex)
    {
        CLogOutput::Printf("WARNING: weapon %s: %s index %d is outside 0..%d, ignored\n",
                           owner.GetName().GetString().c_str(), child.getTagName().c_str(), index, MaxListIndex);
        return nullptr;
    }
    // Entries in between are made with default values: index 3 in a list of one grows it to four.
    // Growth moves the list, so a returned pointer is good only until the next call on the same
    // list.
    if (list.size() <= static_cast<size_t>(index))
        list.resize(static_cast<size_t>(index) + 1);
    return &list[static_cast<size_t>(index)];
}

// An object's nose is its local +X axis.
C3DVector ForwardOf(const CQuaternion& rotation)
{
    return rotation.RotateVector(C3DVector(1.0f, 0.0f, 0.0f));
}

// The rotation whose forward vector is the direction (roll 0).
CQuaternion FacingAlong(const C3DVector& direction)
{
    return CQuaternion(CMatrix3(direction.ToEuler()));
}
} // namespace

// One barrel exists from the start, so data without a "Barrel" element still has an entry 0, and a
// "Barrel" with index 0 changes that one.
CObjectComponent_ProjectileWeapon::CObjectComponent_ProjectileWeapon(const CIndexedString& name)
    : CObjectComponent_WeaponBase(name), Barrels(1)
{
}

CObjectComponent_ProjectileWeapon::~CObjectComponent_ProjectileWeapon() = default;

// [SECTION] XML

void CObjectComponent_ProjectileWeapon::ReadFromXML(const CXmlElement& element)
{
    // Calls CObjectComponentBase directly and not the immediate parent class; WriteToXML does the
    // same, and the two should stay alike.
    CObjectComponentBase::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("Projectile"))
        {
            // An element that only changes the velocity keeps the template already set.
            if (child->hasAttribute(CString("template")))
                ProjectileTemplate = LoadResource<CResourceObject_ObjectTemplate>(*child, "template",
                                                                                  Class_CResourceObject_ObjectTemplate);
            MuzzleVelocity = static_cast<float>(child->getDoubleAttribute("MuzzleVelocity", MuzzleVelocity));
            UseRelativeVelocity = child->getBoolAttribute("UseRelativeVelocity", UseRelativeVelocity);
        }
        else if (child->hasTagName("Settings"))
        {
            FireInterval = child->getFloatAttribute("FireInterval", FireInterval);
            WarmUpTime = child->getFloatAttribute("WarmUpTime", WarmUpTime);
            HealthCost = child->getFloatAttribute("HealthCost", HealthCost);
            TransformBarrels = child->getBoolAttribute("TransformBarrels", TransformBarrels);
            TransformBarrelRotation = child->getBoolAttribute("TransformBarrelRotation", TransformBarrelRotation);
        }
        else if (child->hasTagName("MuzzleOffset"))
            CXmlUtil::ReadXML3DVector(MuzzleOffset, *child);
        else if (child->hasTagName("MuzzleFlashEffect"))
        {
            if (child->hasAttribute(CString("Resource")))
                MuzzleFlashEffect = LoadResource<CResourceObject_ParticleSystem>(*child, "Resource",
                                                                                 Class_CResourceObject_ParticleSystem);
        }
        else if (child->hasTagName("MuzzleSocket"))
            MuzzleSocket = CIndexedString(child->getStringAttribute("name", MuzzleSocket.GetString()),
                                          CIndexedString::NoNumber);
        else if (child->hasTagName("FireSFX"))
            FireSound = LoadResource<CResourceObject_AudioSamplePlayer>(*child, "resource",
                                                                        Class_CResourceObject_AudioSamplePlayer);
        else if (child->hasTagName("MuzzleFlashMaterial"))
        {
            MuzzleFlashMaterial =
                LoadResource<CResourceObject_Material>(*child, "resource", Class_CResourceObject_Material);
            MuzzleFlashStartSize = child->getFloatAttribute("start_size", MuzzleFlashStartSize);
            MuzzleFlashEndSize = child->getFloatAttribute("end_size", MuzzleFlashEndSize);
            MuzzleFlashDuration = child->getFloatAttribute("duration", MuzzleFlashDuration);
        }
        else if (child->hasTagName("ImmuneFaction"))
        {
            // Null for an index out of range, which IndexedEntry has already logged.
            if (CString* faction = IndexedEntry(ImmuneFactions, *child, *this))
                *faction = child->getStringAttribute("name", *faction);
        }
        else if (child->hasTagName("Barrel"))
        {
            if (CBarrel* barrel = IndexedEntry(Barrels, *child, *this))
            {
                // Position and rotation are read from attributes of the "Barrel" element itself,
                // which is how WriteToXML stores them.
                CXmlUtil::ReadXML3DVector(barrel->Position, *child);
                CXmlUtil::ReadXMLRotation(barrel->Rotation, *child);
                barrel->Active = child->getBoolAttribute("active", barrel->Active);
            }
        }
        else if (child->hasTagName("Ammo"))
        {
            InitialAmmo = child->getIntAttribute("initial", InitialAmmo);
            MaxAmmo = child->getIntAttribute("max", MaxAmmo);
            // Reading the element also refills the weapon, so settings read again in play reset
            // the count.
            CurrentAmmo = InitialAmmo;
        }
    }
}

void CObjectComponent_ProjectileWeapon::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    // Adds an empty child with the tag and returns it, so attributes are set on an element already
    // in the tree.
    auto add = [&](const char* tag) {
        auto* child = new CXmlElement(CString(tag));
        element.addChildElement(child);
        return child;
    };
    CXmlElement* projectile = add("Projectile");
    projectile->setAttribute(CString("template"), RelativePath(ProjectileTemplate.Get()));
    projectile->setAttribute(CString("MuzzleVelocity"), MuzzleVelocity);
    projectile->setAttribute(CString("UseRelativeVelocity"), UseRelativeVelocity);
    // Only the initial and greatest amounts are stored. The present count is not, so a weapon read
    // back starts with its initial load.
    CXmlElement* ammo = add("Ammo");
    ammo->setAttribute(CString("initial"), static_cast<int>(InitialAmmo));
    ammo->setAttribute(CString("max"), static_cast<int>(MaxAmmo));
    CXmlElement* settings = add("Settings");
    settings->setAttribute(CString("FireInterval"), FireInterval);
    settings->setAttribute(CString("WarmUpTime"), WarmUpTime);
    settings->setAttribute(CString("HealthCost"), HealthCost);
    settings->setAttribute(CString("TransformBarrels"), TransformBarrels);
    settings->setAttribute(CString("TransformBarrelRotation"), TransformBarrelRotation);
    CXmlUtil::WriteXML3DVector(element, MuzzleOffset, true, CString("MuzzleOffset"));
    add("MuzzleFlashEffect")->setAttribute(CString("resource"), RelativePath(MuzzleFlashEffect.Get()));
    add("MuzzleSocket")->setAttribute(CString("name"), MuzzleSocket.GetString());
    add("FireSFX")->setAttribute(CString("resource"), RelativePath(FireSound.Get()));
    CXmlElement* flash = add("MuzzleFlashMaterial");
    flash->setAttribute(CString("resource"), RelativePath(MuzzleFlashMaterial.Get()));
    flash->setAttribute(CString("start_size"), MuzzleFlashStartSize);
    flash->setAttribute(CString("end_size"), MuzzleFlashEndSize);
    flash->setAttribute(CString("duration"), MuzzleFlashDuration);
    for (size_t i = 0; i < ImmuneFactions.size(); ++i)
    {
        CXmlElement* faction = add("ImmuneFaction");
        // The index puts each entry back into its old place when IndexedEntry reads it.
        faction->setAttribute(CString("index"), static_cast<int>(i));
        faction->setAttribute(CString("name"), ImmuneFactions[i]);
    }
    for (size_t i = 0; i < Barrels.size(); ++i)
    {
        const CBarrel& barrel = Barrels[i];
        CXmlElement* child = add("Barrel");
        child->setAttribute(CString("index"), static_cast<int>(i));
        child->setAttribute(CString("active"), barrel.Active);
        child->setAttribute(CString("x"), barrel.Position.X);
        child->setAttribute(CString("y"), barrel.Position.Y);
        child->setAttribute(CString("z"), barrel.Position.Z);
        CXmlUtil::WriteXMLRotation(*child, barrel.Rotation, false, CString::EmptyString);
    }
}

// [SECTION] Trigger, update and activation

CWorldObjectBase* CObjectComponent_ProjectileWeapon::PullTrigger(CWorldObjectBase* target)
{
    // Stored before any test, because the pull that ends the warm-up comes from Update and takes
    // its target from here.
    TriggerTarget = target;
    // A negative timer means cold, a positive one warming up and zero warm. The first pull on a
    // cold weapon only starts the countdown; Update fires when it runs out. The weapon then stays
    // warm until EnableContinuousFire(false) makes it cold again.
    if (WarmUpTime > 0.0f && WarmUpTimer < 0.0f)
    {
        WarmUpTimer = WarmUpTime;
        return nullptr;
    }
    CWorldObjectBase* wielder = Wielder.Get();
    if (!HasAmmo() || !wielder || !wielder->GetWorld())
        return nullptr;
    // Strictly more than the interval: after a shot at 10.0 with an interval of 0.5, a pull at
    // exactly 10.5 does nothing.
    if (wielder->GetWorld()->WorldTime - LastFireTime > static_cast<double>(FireInterval))
        return FireProjectile();
    return nullptr;
}

void CObjectComponent_ProjectileWeapon::Update(float dt)
{
    CWeakPointer<CObjectComponentBase> self(this);
    if (WarmUpTimer > 0.0f)
    {
        WarmUpTimer -= dt;
        if (WarmUpTimer < 0.0f)
        {
            // Must be zero before the pull: a value still below zero would count as cold, and
            // PullTrigger would start the warm-up over instead of firing.
            WarmUpTimer = 0.0f;
            // The target is held weakly; if it is gone this passes null, and ChooseTarget looks
            // for another when the shot is fired.
            PullTrigger(TriggerTarget.Get());
        }
    }
    else if (ContinuousFire)
        PullTrigger(TriggerTarget.Get());
    // Firing calls out (world listeners, projectile activation), which may have ended this component.
    if (!self.Get())
        return;
    if (MuzzleFlashTimer > 0.0f)
    {
        // Stops at exactly zero, so the last step sets the light to black and the block is then
        // skipped until the next shot.
        MuzzleFlashTimer = std::max(0.0f, MuzzleFlashTimer - dt);
        if (CObjectComponent_LightSource* light = MuzzleLight.Get())
        {
            // The light dims in step with the time left: 0.05 of 0.2 seconds gives a grey of 0.25.
            const float f = MuzzleFlashDuration > 0.0f ? MuzzleFlashTimer / MuzzleFlashDuration : 0.0f;
            light->SetColor(CColor(f, f, f, 1.0f));
        }
    }
}

void CObjectComponent_ProjectileWeapon::OnActivate()
{
    CObjectComponent_WeaponBase::OnActivate();
    // World time may start anew in another world; a time left from the old one could block firing
    // for long.
    LastFireTime = 0.0;
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    // The light is optional and found by its component name; a component of another class under
    // that name counts as none.
    MuzzleLight = dynamic_cast<CObjectComponent_LightSource*>(
        owner->GetObjectComponentByName(CIndexedString(CString("MuzzleFlashLight"), CIndexedString::NoNumber)));
    // Dark until the first flash.
    if (CObjectComponent_LightSource* light = MuzzleLight.Get())
        light->SetColor(CColor(0.0f, 0.0f, 0.0f, 1.0f));
    // HealthCost is paid by the object that carries this component, not by the wielder.
    OwnerHealth = owner->GetHealthComponent();
}

void CObjectComponent_ProjectileWeapon::OnOwnerRemovedFromWorld()
{
    CObjectComponent_WeaponBase::OnOwnerRemovedFromWorld();
    // Otherwise the weapon would go on firing by itself once its owner is in a world again.
    ContinuousFire = false;
}

void CObjectComponent_ProjectileWeapon::SetTriggerTarget(CWorldObjectBase* target)
{
    TriggerTarget = target;
}

void CObjectComponent_ProjectileWeapon::ActivateBarrel(unsigned int index, bool active)
{
    // Unlike reading from XML, an index past the end is ignored and does not grow the list.
    // SetBarrelPosition keeps to the same rule.
    if (index < Barrels.size())
        Barrels[index].Active = active;
}

void CObjectComponent_ProjectileWeapon::SetBarrelPosition(unsigned int index, const C3DVector& position)
{
    if (index < Barrels.size())
        Barrels[index].Position = position;
}

void CObjectComponent_ProjectileWeapon::EnableContinuousFire(bool on)
{
    // Switching on launches nothing itself; the next Update pulls the trigger.
    ContinuousFire = on;
    // Letting go makes the weapon cold, so with a WarmUpTime the next pull has to warm it up
    // again.
    if (!on)
        WarmUpTimer = -1.0f;
}

void CObjectComponent_ProjectileWeapon::AddAmmo(int32_t amount)
{
    // Added in 64 bits, so a very large amount cannot overflow before the clamp. With a maximum of
    // 30, 28 plus 10 gives 30, and 2 minus 5 gives 0.
    const int64_t sum = static_cast<int64_t>(CurrentAmmo) + amount;
    CurrentAmmo = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(sum, MaxAmmo)));
}

bool CObjectComponent_ProjectileWeapon::HasAmmo() const
{
    // A negative initial amount means endless ammunition, whatever the present count says.
    return InitialAmmo < 0 || CurrentAmmo > 0;
}

// [SECTION] Firing

double CObjectComponent_ProjectileWeapon::GetWielderWorldTime() const
{
    CWorldObjectBase* wielder = Wielder.Get();
    // Zero when the wielder or its world has gone, which can happen during a launch.
    return wielder && wielder->GetWorld() ? wielder->GetWorld()->WorldTime : 0.0;
}

C3DVector CObjectComponent_ProjectileWeapon::GetBaseVelocity() const
{
    CWorldObjectBase* wielder = Wielder.Get();
    // Zero velocity unless UseRelativeVelocity is set and the wielder has physics.
    CObjectComponent_Physics* physics = UseRelativeVelocity && wielder ? wielder->GetPhysicsComponent() : nullptr;
    return physics ? physics->GetCurrentVelocity() : C3DVector();
}

// The target given with the trigger wins. Failing that, the objects the wielder perceives are
// scored by how near they are and how well they lie ahead; null when there is no perception
// component or nothing perceived still exists.
CWorldObjectBase* CObjectComponent_ProjectileWeapon::ChooseTarget() const
{
    if (CWorldObjectBase* target = TriggerTarget.Get())
        return target;
    CWorldObjectBase* wielder = Wielder.Get();
    CWorldObjectBase* owner = GetOwner();
    auto* perception = wielder ? dynamic_cast<CObjectComponent_Perception*>(
                                     wielder->GetObjectComponent(Class_CObjectComponent_Perception))
                               : nullptr;
    if (!perception || !owner)
        return nullptr;
    // Perception is the wielder's, but bearings are taken from the weapon's own object.
    const C3DVector facing = ForwardOf(owner->GetRotation());
    CWorldObjectBase* best = nullptr;
    float bestScore = 0.0f;
    for (const CObjectComponent_Perception::CPerceivedObject& entry : perception->Perceived)
    {
        CWorldObjectBase* candidate = entry.Object.Get();
        if (!candidate)
            continue;
        // Height is left out, so only the bearing on the ground counts.
        const C3DVector d(candidate->GetPosition().X - owner->GetPosition().X,
                          candidate->GetPosition().Y - owner->GetPosition().Y, 0.0f);
        // The score is the cosine of the bearing divided by the distance. Facing +X, an object at
        // (3, 4) scores 3/25 = 0.12 and beats one at (10, 0) with 10/100 = 0.1. Objects behind
        // score below zero.
        const float distance2 = d.X * d.X + d.Y * d.Y;
        // An object right above or below has no bearing; it scores nothing rather than dividing by zero.
        const float score = distance2 > 0.0f ? (d.X * facing.X + d.Y * facing.Y) / distance2 : 0.0f;
        // The first living candidate is taken whatever its score, so even an object behind is
        // chosen when there is nothing better. On a tie the earlier one stays.
        if (!best || score > bestScore)
        {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

CWorldObjectBase* CObjectComponent_ProjectileWeapon::FireProjectile()
{
    CWorldObjectBase* wielder = Wielder.Get();
    CWorld* world = wielder ? wielder->GetWorld() : nullptr;
    // Tested before the health cost, so a weapon with no usable template costs nothing.
    if (!ProjectileTemplate || !world ||
        !dynamic_cast<CWorldObjectBase*>(ProjectileTemplate->TemplateObject.Get()))
        return nullptr;
    // Held weakly, since paying health or launching an earlier barrel may destroy the target.
    CWeakPointer<CWorldObjectBase> target(ChooseTarget());
    // Read once before anything calls out, so all barrels of a volley share the same base
    // velocity.
    const C3DVector baseVelocity = GetBaseVelocity();
    CWeakPointer<CObjectComponentBase> self(this);
    // Paid once per volley, before the first barrel.
    if (CObjectComponent_Health* health = OwnerHealth.Get())
        if (HealthCost > 0.0f)
        {
            health->TakeDamage(HealthCost);
            if (!self.Get())
                return nullptr;
        }
    // Weak, because the copy may be destroyed while it is launched; the caller then gets null.
    CWeakPointer<CWorldObjectBase> last;
    bool fired = false;
    // By index and checked after every call out: launching runs world listeners and the copy's activation.
    for (size_t i = 0; i < Barrels.size(); ++i)
    {
        if (!Barrels[i].Active)
            continue;
        // Keeps the copy alive through this pass, even if the world lets go of it at once.
        CSmartPointer<CWorldObjectBase> hold;
        TakeProjectile(hold);
        CWorldObjectBase* copy = hold.Get();
        // Looked up for each barrel, as the launch before may have taken the wielder out of its
        // world.
        CWorld* into = Wielder.Get() ? Wielder.Get()->GetWorld() : nullptr;
        // Made but not launched: nobody else holds it, so it goes with the hold.
        if (!copy || !into)
            break;
        copy->SetTransient(true);
        // A copy without physics gets neither position nor velocity here, but still joins the
        // world below.
        if (CObjectComponent_Physics* physics = copy->GetPhysicsComponent())
        {
            C3DVector position, heading;
            GetProjectileLaunchPositionAndHeading(position, heading, static_cast<int32_t>(i));
            // Placed and set moving before it joins the world, so listeners already see it at the
            // muzzle.
            copy->SetPositionAndRotation(position, FacingAlong(heading));
            // The whole base velocity is added, sideways part included: a wielder moving at (0,
            // 200, 0) who fires along +X at 1000 gives (1000, 200, 0).
            physics->SetVelocity(baseVelocity + heading * MuzzleVelocity);
            // The flash goes into the world of the weapon's own object, the projectile into the
            // wielder's.
            CWorld* ownWorld = GetOwner() ? GetOwner()->GetWorld() : nullptr;
            if (MuzzleFlashEffect && ownWorld)
                if (CWorldObjectBase* flash = CParticleUtil::CreateParticleSystemWorldObject(*MuzzleFlashEffect))
                {
                    ownWorld->AddObject(*flash, true);
                    flash->SetPosition(position);
                }
        }
        into->AddObject(*copy, true);
        if (!self.Get())
            return nullptr;
        LastFireTime = GetWielderWorldTime();
        fired = true;
        last = copy;
        if (auto* projectile =
                dynamic_cast<CObjectComponent_Projectile*>(copy->GetObjectComponent(Class_CObjectComponent_Projectile)))
        {
            // Weapon and target are set first so that OnFire can use both.
            projectile->SetFiringWeapon(this);
            projectile->SetTarget(target.Get());
            projectile->OnFire();
            if (!self.Get())
                return nullptr;
        }
        else
            CLogOutput::OutputString(CString("WARNING: weapon ") + GetName().GetString() +
                                     " firing projectile with no CObjectComponent_Projectile");
        MuzzleFlashTimer = MuzzleFlashDuration;
    }
    // One round per volley, however many barrels fired. A volley broken off after the first launch
    // still uses its round.
    if (fired)
        AddAmmo(-1);
    return last.Get();
}

// Hands out a copy ready to launch: a waiting one if it still fits the template, else a new one. A
// new copy is kept for reuse only while fewer than MaxKeptProjectiles kept copies exist.
void CObjectComponent_ProjectileWeapon::TakeProjectile(CSmartPointer<CWorldObjectBase>& copy)
{
    const CResourceObject_ObjectTemplate* projectileTemplate = ProjectileTemplate.Get();
    while (!WaitingProjectiles.empty())
    {
        // Taken over before the entry is removed, so the object always has a holder.
        copy = WaitingProjectiles.back();
        WaitingProjectiles.pop_back();
        CWorldObjectBase* kept = copy.Get();
        // One of another template (the weapon's was replaced) is let go.
        if (!kept || !projectileTemplate || kept->GetTemplate() != projectileTemplate || kept->GetOwner())
            continue;
        const auto* prototype = dynamic_cast<const CWorldObjectBase*>(projectileTemplate->TemplateObject.Get());
        // The object is reset first, then its projectile and particle components, so that nothing
        // from the last flight carries over.
        kept->PrepareForReuse();
        for (unsigned int i = 0; i < kept->GetNumComponents(); ++i)
        {
            if (auto* projectile = dynamic_cast<CObjectComponent_Projectile*>(
                    kept->GetObjectComponent(i, Class_CObjectComponent_Projectile)))
                projectile->Rearm();
            else if (auto* system = dynamic_cast<CObjectComponent_ParticleSystem*>(
                         kept->GetObjectComponent(i, Class_CObjectComponent_ParticleSystem)))
            {
                // The copy's components stand in the prototype's order.
                const auto* original = prototype ? dynamic_cast<const CObjectComponent_ParticleSystem*>(
                                                       prototype->GetObjectComponent(i, Class_CObjectComponent_ParticleSystem))
                                                 : nullptr;
                // The flag comes from the prototype, so a change made to the copy's own flag
                // during its last use does not last.
                system->Restart(original && original->GetDestroyWhenFinished());
            }
        }
        // Clears the speed of the last flight; FireProjectile sets the new one.
        if (CObjectComponent_Physics* physics = kept->GetPhysicsComponent())
            physics->SetCurrentVelocity(C3DVector());
        return;
    }
    copy = CWorldObjectBase::CreateWorldObjectFromTemplate(projectileTemplate);
    CWorldObjectBase* made = copy.Get();
    // Beyond the limit the copy is launched all the same, but without this weapon as keeper, so
    // TakeBack will not accept it.
    if (!made || GetKeptProjectileCount() >= MaxKeptProjectiles)
        return;
    made->SetKeeper(this);
    // Room for every kept copy with the first, so a copy coming back, or the next made, takes no block.
    KeptProjectiles.reserve(MaxKeptProjectiles);
    // Enough for good: TakeBack accepts only kept copies, each once, so no more than
    // MaxKeptProjectiles can wait.
    WaitingProjectiles.reserve(MaxKeptProjectiles);
    // The entry of a destroyed copy is used again. If there is none, every entry is alive and the
    // count above is the list's length, so appending stays within the limit.
    for (CWeakPointer<CWorldObjectBase>& entry : KeptProjectiles)
        if (!entry)
        {
            entry = made;
            return;
        }
    KeptProjectiles.emplace_back(made);
}

// True means the weapon now holds the object for another launch; false means it is not one of its
// kept copies.
bool CObjectComponent_ProjectileWeapon::TakeBack(CWorldObjectBase& object)
{
    bool ours = false;
    for (const CWeakPointer<CWorldObjectBase>& entry : KeptProjectiles)
        ours = ours || entry.Get() == &object;
    // A copy handed back twice must not be listed twice, or two barrels could launch the same
    // object.
    for (const CSmartPointer<CWorldObjectBase>& waiting : WaitingProjectiles)
        if (waiting.Get() == &object)
            return true;
    if (!ours)
        return false;
    // The entry owns the copy while it waits.
    WaitingProjectiles.emplace_back(&object);
    return true;
}

// Counts living copies, both waiting and in flight; entries of destroyed ones have become null.
size_t CObjectComponent_ProjectileWeapon::GetKeptProjectileCount() const
{
    size_t count = 0;
    for (const CWeakPointer<CWorldObjectBase>& entry : KeptProjectiles)
        count += entry ? 1 : 0;
    return count;
}

// [SECTION] Launch geometry and look-up

void CObjectComponent_ProjectileWeapon::GetProjectileLaunchPositionAndHeading(C3DVector& position, C3DVector& heading,
                                                                             int32_t barrelIndex) const
{
    CWorldObjectBase* owner = GetOwner();
    const C3DVector origin = owner ? owner->GetPosition() : C3DVector();
    // An index out of range, such as -1, uses a default barrel instead of failing.
    const CBarrel barrel =
        barrelIndex >= 0 && static_cast<size_t>(barrelIndex) < Barrels.size() ? Barrels[barrelIndex] : CBarrel();
    if (TransformBarrelRotation)
    {
        const C3DVector base =
            AimDirectionOverride ? AimDirection : ForwardOf(owner ? owner->GetRotation() : CQuaternion());
        // The barrel's angles are added one by one to those of the aim: an owner at yaw 90 degrees
        // with a barrel at yaw 10 fires along yaw 100.
        const CEulerRotation facing = base.ToEuler();
        heading = CEulerRotation(facing.Yaw + barrel.Rotation.Yaw, facing.Pitch + barrel.Rotation.Pitch,
                                 facing.Roll + barrel.Rotation.Roll)
                      .ForwardVector();
    }
    else
        heading = AimDirectionOverride ? AimDirection : barrel.Rotation.ForwardVector();
    // The shared muzzle offset applies to every barrel on top of its own position.
    const C3DVector offset = MuzzleOffset + barrel.Position;
    if (TransformBarrels)
    {
        // The offset is measured along the axes of the final heading, barrel rotation included.
        // With a heading along +Y, an offset of (50, 0, 0) puts the muzzle 50 units from the
        // origin along +Y. Without TransformBarrels the offset is added in world axes and does not
        // turn.
        const CMatrix3 frame(heading.ToEuler());
        position = origin + C3DVector(frame.M[0][0], frame.M[0][1], frame.M[0][2]) * offset.X +
                   C3DVector(frame.M[1][0], frame.M[1][1], frame.M[1][2]) * offset.Y +
                   C3DVector(frame.M[2][0], frame.M[2][1], frame.M[2][2]) * offset.Z;
    }
    else
        position = origin + offset;
}

CObjectComponent_ProjectileWeapon* CObjectComponent_ProjectileWeapon::GetProjectileWeapon(CWorldObjectBase& object,
                                                                                         unsigned int slot,
                                                                                         const CString& name)
{
    // A name settles the search: if no component has it, or the one that does is no projectile
    // weapon, the result is null and slot is not tried.
    if (!name.empty())
    {
        CObjectComponentBase* named =
            object.GetObjectComponentByName(CIndexedString(name, CIndexedString::NoNumber));
        return named && named->GetClass().IsA(Class_CObjectComponent_ProjectileWeapon)
                   ? dynamic_cast<CObjectComponent_ProjectileWeapon*>(named)
                   : nullptr;
    }
    // The equipped item comes before a weapon on the object itself; an empty slot or an item
    // without a projectile weapon falls through to the object's own.
    if (auto* inventory =
            dynamic_cast<CObjectComponent_Inventory*>(object.GetObjectComponent(Class_CObjectComponent_Inventory)))
        if (CWorldObjectBase* item = inventory->GetEquippedItem(slot))
            if (auto* weapon = dynamic_cast<CObjectComponent_ProjectileWeapon*>(
                    item->GetObjectComponent(Class_CObjectComponent_ProjectileWeapon)))
                return weapon;
    return dynamic_cast<CObjectComponent_ProjectileWeapon*>(
        object.GetObjectComponent(Class_CObjectComponent_ProjectileWeapon));
}
