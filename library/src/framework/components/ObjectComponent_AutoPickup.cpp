/*
 * Carries a contact from the physics system through to an inventory. Two hooks register this
 * component as a listener on its owner's physics component, one at activation and one when a
 * component is added. Each reported contact then has to pass the checks for a player, an inventory
 * and an item not yet held before the effect, the sound and the transfer run, in that order. The
 * transfer comes last because the two steps before it can run other code. The effect and sound are
 * resources that XML names by path.
 */
#include "framework/components/ObjectComponent_AutoPickup.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_WeaponBase.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/Particles/ParticleUtil.h"
#include "framework/io/XmlElement.h"

// The class record is built by the central registration unit.

namespace
{
const char* const SourceFile = "ObjectComponent_AutoPickup.cpp";

// The resource of the class at the path, or none for an empty path or one that does not load as that class.
template <class T> T* ReadResource(const CXmlElement& element, const CClass& type)
{
    const CString path = element.getStringAttribute("resource", CString::EmptyString);
    if (path.empty())
        return nullptr;
    // T and type must name the same class: type goes into the request, while the cast decides what
    // comes back, turning a resource of another class into null.
    return dynamic_cast<T*>(CResourceObject::ResourceManager.GetResource(CFile(path), type, true));
}

// Writes the element even without a resource, with an empty path, so reading the result back
// clears the value instead of leaving an older one in place.
void WriteResource(CXmlElement& element, const char* tag, const CResourceObject* resource)
{
    auto* child = new CXmlElement(CString(tag));
    child->setAttribute(CString("resource"),
                        resource ? resource->GetFileSource().GetRelativePathName(false) : CString::EmptyString);
    element.addChildElement(child);
}
} // namespace

CObjectComponent_AutoPickup::~CObjectComponent_AutoPickup()
{
    // A physics component that outlives the pickup must not call it again.
    Listening.RemoveAll(*this);
}

void CObjectComponent_AutoPickup::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    // A tag that is absent leaves its current value alone, and if a tag occurs twice the later one
    // wins.
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("PickupEffect"))
            PickupEffect = ReadResource<CResourceObject_ParticleSystem>(*child, Class_CResourceObject_ParticleSystem);
        else if (child->hasTagName("AudioEffect"))
            AudioEffect =
                ReadResource<CResourceObject_AudioSamplePlayer>(*child, Class_CResourceObject_AudioSamplePlayer);
    }
}

void CObjectComponent_AutoPickup::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    WriteResource(element, "PickupEffect", PickupEffect.Get());
    WriteResource(element, "AudioEffect", AudioEffect.Get());
}

void CObjectComponent_AutoPickup::OnActivate()
{
    // The owner may have no physics component yet; OnComponentAddedToOwner then registers when one
    // is attached.
    if (CWorldObjectBase* owner = GetOwner())
        if (CObjectComponent_Physics* physics = owner->GetPhysicsComponent())
            Listening.Add(*physics, *this);
}

void CObjectComponent_AutoPickup::OnComponentAddedToOwner(CObjectComponentBase& added)
{
    // Called with components of other kinds as well, which the cast filters out.
    if (auto* physics = dynamic_cast<CObjectComponent_Physics*>(&added))
        Listening.Add(*physics, *this);
}

void CObjectComponent_AutoPickup::OnPhysicsCollision(CObjectComponent_Physics&, CObjectComponent_Physics& other)
{
    CWorldObjectBase* collector = other.GetOwner();
    CWorldObjectBase* item = GetOwner();
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    // Contacts with scenery or objects no player controls end here, before anything is shown or
    // played.
    if (!collector || !item || !players || !players->GetPlayerFromWorldObject(*collector))
        return;
    auto* inventory =
        static_cast<CObjectComponent_Inventory*>(collector->GetObjectComponent(Class_CObjectComponent_Inventory));
    // A contact reported again after the pick-up must not repeat the effect and sound.
    if (!inventory || inventory->IsItemInInventory(*item))
        return;

    // The effect and the sound reach other code, which may remove this component, the item, the collector or the
    // inventory: each is checked again before the pick-up, and nothing of this component is used after the effect.
    CWeakPointer<CWorldObjectBase> collectorAlive(collector);
    CWeakPointer<CWorldObjectBase> itemAlive(item);
    CWeakPointer<CObjectComponentBase> inventoryAlive(inventory);
    // A local reference keeps the sample usable even if the effect step destroys this component
    // and its AudioEffect member.
    const CSmartPointer<CResourceObject_AudioSamplePlayer> sound = AudioEffect;
    // Taken before the effect runs, so the sound plays at the place of contact even if the
    // collector is moved meanwhile.
    const C3DVector where = collector->GetPosition();

    if (PickupEffect)
        ShowPickupEffect(*collector, PickupEffect.Get());
    if (sound && collectorAlive.Get())
    {
        const CManagedPropertyMap<CIndexedString> noProperties;
        CObjectComponent_WeaponBase::PlaySample(sound.Get(), 0, 128, noProperties, *collector, where, true);
    }
    if (!collectorAlive.Get() || !itemAlive.Get() || !inventoryAlive.Get())
        return;
    inventory->PickupItem(*item);
}

// Static, so it cannot touch a component that may vanish while it runs. The system must not be
// null; the caller tests it.
void CObjectComponent_AutoPickup::ShowPickupEffect(CWorldObjectBase& collector, CResourceObject_ParticleSystem* system)
{
    CWorld* world = collector.GetWorld();
    const C3DVector where = collector.GetPosition();
    CWorldObjectBase* effect = CParticleUtil::CreateParticleSystemWorldObject(*system);
    if (!effect || !world)
    {
        RQWarning(false, "effect && world", SourceFile, __LINE__, "Assert!");
        // Never placed in a world, the object would belong to nobody.
        delete effect;
        return;
    }
    // Adding the object to the world may already destroy it, so it is positioned only if the weak
    // pointer still finds it.
    CWeakPointer<CWorldObjectBase> placed(effect);
    world->AddObject(*effect, true);
    if (CWorldObjectBase* alive = placed.Get())
        alive->SetPosition(where);
}
