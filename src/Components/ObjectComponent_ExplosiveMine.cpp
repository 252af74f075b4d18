/*
 * Listens to the physics bodies of its owner and turns the first contact with a car, while armed,
 * into a blast. Bodies are registered both when they join the owner and on activation, and
 * contacts then arrive in the collision handler. That handler filters the contact, latches the
 * exploded flag, pushes the car, and only then starts the effect and sound and gives the mine up
 * for deletion. The effect and sound resources come from XML or the setters, and either may be
 * absent without stopping the rest.
 */
#include "Components/ObjectComponent_ExplosiveMine.h"

#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/ObjectComponent_SimplePhysics.h"
#include "framework/components/ObjectComponent_WeaponBase.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/Particles/ParticleUtil.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_ExplosiveMine, &Class_CObjectComponentBase)

namespace
{
const char* const SourceFile = "src/Components/ObjectComponent_CheckpointRace";

template <class T>
T* ReadResource(const CXmlElement& element, const CClass& type)
{
    // An empty path yields null without asking the resource manager, and a resource of another
    // type also ends as null through the cast.
    const CString path = element.getStringAttribute("resource", CString::EmptyString);
    return path.empty() ? nullptr
                        : dynamic_cast<T*>(CResourceObject::ResourceManager.GetResource(CFile(path), type, true));
}

void WriteResource(CXmlElement& element, const char* tag, const CResourceObject* resource)
{
    // The tag is written even when there is no resource, so both tags appear in the output
    // whatever the value of the full flag.
    auto* child = new CXmlElement(CString(tag));
    child->setAttribute(CString("resource"),
                        (resource ? resource->GetFileSource() : CFile::NonExistant).GetRelativePathName(false));
    element.addChildElement(child);
}
} // namespace

CObjectComponent_ExplosiveMine::~CObjectComponent_ExplosiveMine()
{
    Listening.RemoveAll(*this);
}

void CObjectComponent_ExplosiveMine::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    // A tag that is absent leaves its resource as it was, while a tag with an empty path clears
    // it.
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("ExplosionEffect"))
            ExplosionEffect =
                ReadResource<CResourceObject_ParticleSystem>(*child, Class_CResourceObject_ParticleSystem);
        else if (child->hasTagName("AudioEffect"))
            ExplosionSound =
                ReadResource<CResourceObject_AudioSamplePlayer>(*child, Class_CResourceObject_AudioSamplePlayer);
    }
}

void CObjectComponent_ExplosiveMine::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    WriteResource(element, "ExplosionEffect", ExplosionEffect.Get());
    WriteResource(element, "AudioEffect", ExplosionSound.Get());
}

void CObjectComponent_ExplosiveMine::OnComponentAddedToOwner(CObjectComponentBase& added)
{
    // Catches a body that joins the owner after this component; other kinds of component are
    // ignored.
    if (auto* physics = dynamic_cast<CObjectComponent_Physics*>(&added))
        Listening.Add(*physics, *this);
}

void CObjectComponent_ExplosiveMine::OnActivate()
{
    CObjectComponentBase::OnActivate();
    // Picks up the body the owner already has, so the mine does not depend on the order in which
    // its components were added.
    if (CWorldObjectBase* owner = GetOwner())
        if (CObjectComponent_Physics* physics = owner->GetPhysicsComponent())
            Listening.Add(*physics, *this);
}

bool CObjectComponent_ExplosiveMine::IsArmed() const
{
    const CWorldObjectBase* owner = GetOwner();
    const auto* mover =
        owner ? dynamic_cast<const CObjectComponent_SimplePhysics*>(owner->GetPhysicsComponent()) : nullptr;
    // Without a simple mover there is no flight to wait for, so a mine with another kind of
    // physics, or none, counts as armed.
    return !mover || mover->GetCollideWithWorld();
}

void CObjectComponent_ExplosiveMine::OnPhysicsCollision(CObjectComponent_Physics&, CObjectComponent_Physics& other)
{
    CWorldObjectBase* mine = GetOwner();
    CWorldObjectBase* victim = other.GetOwner();
    // A contact turned away here leaves the flag unset, so a mine touched in the air can still go
    // off after it lands.
    if (Exploded || !mine || !victim || !IsArmed())
        return;
    auto* car = dynamic_cast<CObjectComponent_WheeledVehiclePhysics*>(
        victim->GetObjectComponent(Class_CObjectComponent_WheeledVehiclePhysics));
    // Contact with anything but a wheeled vehicle does not use the mine up.
    if (!car)
        return;
    // Set before any outside call, so a further contact reported during the steps below returns at
    // the check above.
    Exploded = true;
    car->ApplyInstanateousAngularForce(Spin);
    // The push is along z only; the car keeps its own horizontal motion.
    car->ApplyInstanateousForce(C3DVector(0.0f, 0.0f, Throw));

    // The effect and the sound reach other code (the world's activation, the audio system), which may end the mine,
    // the car or this component: what is needed afterwards is taken now and checked again.
    const CWeakPointer<CWorldObjectBase> mineAlive(mine);
    const CWeakPointer<CWorldObjectBase> victimAlive(victim);
    const CSmartPointer<CResourceObject_ParticleSystem> effect = ExplosionEffect;
    const CSmartPointer<CResourceObject_AudioSamplePlayer> sound = ExplosionSound;
    CWorld* world = mine->GetWorld();
    // Copied by value, so the blast and the sound share the place of impact even if the car is
    // moved or removed in between.
    const C3DVector where = victim->GetPosition();
    if (effect)
    {
        CWorldObjectBase* blast = CParticleUtil::CreateParticleSystemWorldObject(*effect);
        if (blast && world)
        {
            const CWeakPointer<CWorldObjectBase> placed(blast);
            world->AddObject(*blast, true);
            // Adding the object to the world may already have ended it, so it is positioned only
            // if it still lives.
            if (CWorldObjectBase* alive = placed.Get())
                alive->SetPosition(where);
        }
        else
        {
            RQWarning(false, "0", SourceFile, __LINE__, "Assert!");
            // Never placed in a world, the object would belong to nobody.
            delete blast;
        }
    }
    // The sound is played on the car, which is passed by reference, so it is skipped once the car
    // is gone.
    if (sound && victimAlive)
    {
        const CManagedPropertyMap<CIndexedString> noProperties;
        CObjectComponent_WeaponBase::PlaySample(sound.Get(), 0, 128, noProperties, *victimAlive.Get(), where, true);
    }
    // The world is asked for again, because the mine may have left the one it was in when the
    // contact began.
    if (CWorldObjectBase* gone = mineAlive.Get())
        if (CWorld* home = gone->GetWorld())
            home->SetObjectToBeDeleted(*gone);
}
