/*
 * Keeps a weapon's wielder and use sound, and provides the loading and playback helpers that
 * derived weapons call. Sounds take one of two routes: a sample player is first asked to choose a
 * sample, while plain audio data is used directly. Both then find the audio system through the
 * given object's world and play at a position. Missing data or a missing audio system means
 * silence, not an error.
 */
#include "framework/components/ObjectComponent_WeaponBase.h"

#include "framework/audio/AudioSamplerPlaybackNode.h"
#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

// Named from the component base's record, like the other weapons.
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_WeaponBase, &Class_CObjectComponentBase,
                              return new CObjectComponent_WeaponBase(Class_CObjectComponentBase.GetUniqueObjectName());)

CObjectComponent_WeaponBase::CObjectComponent_WeaponBase(const CIndexedString& name) : CObjectComponentBase(name)
{
}

CObjectComponent_WeaponBase::~CObjectComponent_WeaponBase() = default;

void CObjectComponent_WeaponBase::SetWielder(CWorldObjectBase* wielder)
{
    Wielder = wielder;
}

// A node without a "UseAudioEffect" child leaves the present sound alone, and if there are several
// the last one wins.
void CObjectComponent_WeaponBase::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        if (child->hasTagName("UseAudioEffect"))
            UseSound = LoadResource<CResourceObject_AudioData>(*child, "Resource", Class_CResourceObject_AudioData);
}

void CObjectComponent_WeaponBase::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    auto* use = new CXmlElement(CString("UseAudioEffect"));
    use->setAttribute(CString("Resource"), RelativePath(UseSound.Get()));
    element.addChildElement(use);
}

// The class passed in is checked at run time, and the template overload in the header adds a
// dynamic cast on top. Callers must therefore name the same class in both places, or the result is
// null.
CResourceObject* CObjectComponent_WeaponBase::LoadResource(const CXmlElement& element, const char* attribute,
                                                          const CClass& type)
{
    const CString path = element.getStringAttribute(attribute, CString::EmptyString);
    if (path.empty())
        return nullptr;
    CResourceObject* resource = CResourceObject::ResourceManager.GetResource(CFile(path), type, false);
    // The manager's result is tested again here, so a resource of another class comes back as null
    // and not as a wrongly typed pointer.
    return resource && resource->GetClass().IsA(type) ? resource : nullptr;
}

CString CObjectComponent_WeaponBase::RelativePath(const CResourceObject* resource)
{
    return resource ? resource->GetFileSource().GetRelativePathName(false) : CString::EmptyString;
}

namespace
{
CGameComponent_AudioSystem* AudioSystemOf(const CWorldObjectBase& object)
{
    CWorld* world = object.GetWorld();
    // The game that owns the object's world comes first; the global game is the fallback for an
    // object outside a world or a world without a game.
    CGameFramework* game = world && world->GetGame() ? world->GetGame() : CGameFramework::Game.Get();
    CGameComponent* found = nullptr;
    if (!game || !game->GetGameComponent(&found, Class_CGameComponent_AudioSystem))
        return nullptr;
    // A static cast is enough because the component was requested by this very class and the call
    // reported success.
    return static_cast<CGameComponent_AudioSystem*>(found);
}
} // namespace

void CObjectComponent_WeaponBase::PlaySample(const CResourceObject_AudioSamplePlayer* player, int note, int velocity,
                                             const CManagedPropertyMap<CIndexedString>& properties,
                                             const CWorldObjectBase& object, const C3DVector& position,
                                             bool chosenVolume)
{
    CAudioSamplerPlaybackNode* root = player ? player->GetRootNode() : nullptr;
    if (!root)
        return;
    CAudioSamplePlaybackData data;
    // The node writes its choice into data: the sample, its priority, pitch scale and volume. If
    // it leaves the audio data null, nothing matched the request and nothing is played.
    root->Process(data, note, velocity, properties);
    if (!data.AudioData)
        return;
    // Priority and pitch scale are passed on in either case; chosenVolume affects the volume
    // alone, so a chosen 0.4 plays as 1 unless the flag is set.
    if (CGameComponent_AudioSystem* audio = AudioSystemOf(object))
        audio->PlaySound(data.AudioData.Get(), position, data.Priority, data.PitchScale,
                         chosenVolume ? data.Volume : 1.0f, CString());
}

// Plays with fixed settings, priority 0 and both pitch scale and volume 1, since there is no
// sampler node to choose them.
void CObjectComponent_WeaponBase::PlayAudioData(CResourceObject_AudioData* data, const CWorldObjectBase& object,
                                                const C3DVector& position)
{
    if (!data)
        return;
    if (CGameComponent_AudioSystem* audio = AudioSystemOf(object))
        audio->PlaySound(data, position, 0, 1.0f, 1.0f, CString());
}
