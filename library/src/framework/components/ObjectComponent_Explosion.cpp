/*
 * Spreads damage and a horizontal push outwards from the owner over time. Explode, called directly
 * or by OnActivate, only resets the clock and raises a flag; while the flag is up, Update turns
 * the elapsed time into a radius and hands it to Blast. Blast asks the physics world for the
 * elements within that radius, appends objects not met before to ObjectsHit, and only then damages
 * and pushes them. ObjectsHit is kept between explosions, while MetThrough is rebuilt by each
 * Blast and runs parallel to the entries that Blast appended.
 */
#include "framework/components/ObjectComponent_Explosion.h"

#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/components/ObjectComponent_Faction.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/datastructures/ObjectSpatialPartitionBase.h"
#include "framework/io/XmlElement.h"
#include "framework/memory/MemScratchPad.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsElementBase.h"
#include "framework/physics/PhysicsWorldBase.h"

#include <cmath>

// Named from the component base's record, like the other gameplay components that carry no name of their own.
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_Explosion, &Class_CObjectComponentBase,
                              return new CObjectComponent_Explosion(Class_CObjectComponentBase.GetUniqueObjectName());)

namespace
{
// Below this squared horizontal distance there is no direction to push in.
const float NoDirectionDistanceSquared = 1e-8f;
} // namespace

CObjectComponent_Explosion::CObjectComponent_Explosion(const CIndexedString& name) : CObjectComponentBase(name)
{
}

CObjectComponent_Explosion::~CObjectComponent_Explosion() = default;

void CObjectComponent_Explosion::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    // Each default is the field's present value, so an absent attribute changes nothing and a
    // second read overlays the first.
    StartRadius = static_cast<float>(element.getDoubleAttribute("start_radius", StartRadius));
    EndRadius = static_cast<float>(element.getDoubleAttribute("end_radius", EndRadius));
    AutoExplode = element.getBoolAttribute("auto_explode", AutoExplode);
    Damage = static_cast<float>(element.getDoubleAttribute("damage", Damage));
    Force = static_cast<float>(element.getDoubleAttribute("force", Force));
    Duration = static_cast<float>(element.getDoubleAttribute("duration", Duration));
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("SFX"))
        {
            const CString& path = child->getStringAttribute("resource", CString::EmptyString);
            Sound = path.empty() ? nullptr
                                 : dynamic_cast<CResourceObject_AudioSamplePlayer*>(CResourceObject::ResourceManager.GetResource(
                                       CFile(path), Class_CResourceObject_AudioSamplePlayer, false));
        }
        else if (child->hasTagName("ImmuneFaction"))
        {
            // A missing index counts as 0, so several elements without one overwrite the same slot
            // and the last name stays.
            const int index = child->getIntAttribute("index", 0);
            if (index < 0 || index > MaxImmuneFactionIndex)
            {
                CLogOutput::Printf("WARNING: explosion %s ignores ImmuneFaction index %d (0 to %d)\n",
                                   GetName().GetString().c_str(), index, MaxImmuneFactionIndex);
                continue;
            }
            // The list grows to fit the index: index 3 on an empty list makes four slots. The
            // range check above must come first, since it bounds this resize and keeps the cast
            // from turning a negative index into a huge size.
            if (ImmuneFactions.size() <= static_cast<size_t>(index))
                ImmuneFactions.resize(static_cast<size_t>(index) + 1);
            ImmuneFactions[index] = child->getStringAttribute("name", ImmuneFactions[index]);
        }
    }
}

void CObjectComponent_Explosion::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    element.setAttribute(CString("start_radius"), StartRadius);
    element.setAttribute(CString("end_radius"), EndRadius);
    element.setAttribute(CString("auto_explode"), AutoExplode);
    element.setAttribute(CString("damage"), Damage);
    element.setAttribute(CString("force"), Force);
    element.setAttribute(CString("duration"), Duration);
    auto* sound = new CXmlElement(CString("SFX"));
    sound->setAttribute("resource", Sound ? Sound->GetFileSource() : CFile::NonExistant);
    element.addChildElement(sound);
    // Each slot is written with its position, gaps included, because ReadFromXML places names by
    // index and not by order.
    for (size_t i = 0; i < ImmuneFactions.size(); ++i)
    {
        auto* immune = new CXmlElement(CString("ImmuneFaction"));
        immune->setAttribute(CString("index"), static_cast<int>(i));
        immune->setAttribute(CString("name"), ImmuneFactions[i]);
        element.addChildElement(immune);
    }
}

void CObjectComponent_Explosion::OnActivate()
{
    if (AutoExplode)
        Explode();
}

void CObjectComponent_Explosion::Explode()
{
    ElapsedTime = 0.0f;
    Exploding = true;
}

void CObjectComponent_Explosion::Update(float dt)
{
    if (!Exploding)
        return;
    float t = 1.0f;
    if (Duration > 0.0f)
    {
        t = ElapsedTime / Duration;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    }
    // Advanced after t is taken, so the first Update after Explode queries at StartRadius. With
    // radii 0 and 200, a duration of 1 and steps of 0.25, the first three radii are 0, 50 and 100.
    ElapsedTime += dt;
    const float radius = StartRadius + (EndRadius - StartRadius) * t;
    // Ended before the blast: what the blast sets off may start this explosion again. Written so that a duration
    // that is not a number ends it too.
    if (!(ElapsedTime <= Duration))
        Exploding = false;
    if (const CPhysicsWorldBase* physics = CGameComponent_PhysicsSystem::FindWorld(GetWorld()))
        Blast(*physics, radius);
}

bool CObjectComponent_Explosion::IsImmune(const CWorldObjectBase& object) const
{
    const auto* faction =
        dynamic_cast<const CObjectComponent_Faction*>(object.GetObjectComponent(Class_CObjectComponent_Faction));
    if (!faction)
        return false;
    for (const CString& immune : ImmuneFactions)
        if (immune == faction->Faction)
            return true;
    return false;
}

void CObjectComponent_Explosion::Blast(const CPhysicsWorldBase& physics, float radius)
{
    CWorldObjectBase* owner = GetOwner();
    const C3DVector centre = owner->GetPosition();

    // First every new object is recorded, with no call out: damage runs listeners and scripts that may delete
    // objects, and with them the elements the query listed.
    const size_t firstNew = ObjectsHit.size();
    MetThrough.clear();
    CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
    const unsigned int marker = pad.GetMarker();
    {
        CSpatialSearchResults<CPhysicsElementBase> found(pad);
        physics.GetElementsInRadius(centre, radius, found);
        for (const CSpatialSearchResult<CPhysicsElementBase>& result : found.Results)
        {
            CObjectComponent_Physics* body = result.Element ? result.Element->GetOwnerComponent() : nullptr;
            CWorldObjectBase* object = body ? body->GetOwner() : nullptr;
            if (!object || object == owner)
                continue;
            // A dead entry reads as null and cannot match, as object is not null here. An object
            // with several elements in range is recorded through the first one listed.
            bool known = false;
            for (const CWeakPointer<CWorldObjectBase>& hit : ObjectsHit)
                if (hit.Get() == object)
                {
                    known = true;
                    break;
                }
            if (known)
                continue;
            // The two lists must grow together: entry i of MetThrough belongs to entry firstNew +
            // i of ObjectsHit.
            ObjectsHit.emplace_back(object);
            MetThrough.emplace_back(body);
        }
    }
    // Released only after the block above has destroyed found, which was built on this pad.
    pad.PopFromMarker(marker);

    // This component and its lists outlive whatever the damage sets off.
    CSmartPointer<CObjectComponent_Explosion> keep(this);
    for (size_t i = 0; i < MetThrough.size() && firstNew + i < ObjectsHit.size(); ++i)
    {
        // Null when an earlier hit in this loop led to this object's deletion. An immune object
        // stays in ObjectsHit, so a later change of its faction does not expose it to this
        // component.
        CWorldObjectBase* object = ObjectsHit[firstNew + i].Get();
        if (!object || IsImmune(*object))
            continue;
        if (CObjectComponent_Health* health = object->GetHealthComponent())
            health->TakeDamage(Damage);
        // Looked up again: the damage may have ended either.
        object = ObjectsHit[firstNew + i].Get();
        CObjectComponent_Physics* body = MetThrough[i].Get();
        // An object without health is still pushed, but only when it was met through biped
        // physics; the class check is also what makes the static_cast below valid.
        if (!object || !body || !body->GetClass().IsA(Class_CObjectComponent_BipedPhysics))
            continue;
        C3DVector away(object->GetPosition().X - centre.X, object->GetPosition().Y - centre.Y, 0.0f);
        const float distanceSquared = away.GetMagnitudeSquared();
        // Scaled to length 1 so that distance does not weaken the push: an offset of (3, 4) has
        // squared length 25 and becomes (0.6, 0.8), which a Force of 100 turns into (60, 80, 0).
        // Straight above or below the centre the direction is zero, which avoids dividing by zero.
        away = distanceSquared < NoDirectionDistanceSquared ? C3DVector() : away / std::sqrt(distanceSquared);
        static_cast<CObjectComponent_BipedPhysics*>(body)->ApplyInstanateousForce(away * Force);
    }
}
