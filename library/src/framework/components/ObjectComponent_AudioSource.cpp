// [SECTION] Life and XML
// [SECTION] Activation and the frame
// [SECTION] Playback and data

#include "framework/components/ObjectComponent_AudioSource.h"

#include "framework/audio/AudioObject_SoundSource_StaticBuffer.h"
#include "framework/audio/AudioObject_SoundSource_StreamingBuffer.h"
#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/audio/ResourceObject_StreamingAudioData.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

#include <cmath>

// The class record is built by the central registration unit.

namespace
{
// The graph is asked for note 0 at full velocity: the sample player decides what those select.
const int PlaybackNote = 0;
const int PlaybackVelocity = 128;
// Each frame's volume is reached over this time, so changes do not click.
const float VolumeFadeTime = 0.1f;

// Null when there is no game or it has no audio system, so callers test the result before using
// it.
CGameComponent_AudioSystem* AudioSystem()
{
    return CGameFramework::Game ? CGameFramework::Game->AudioSystem.Get() : nullptr;
}

const char* TrueFalse(bool value)
{
    return value ? "true" : "false";
}
} // namespace

// [SECTION] Life and XML

CObjectComponent_AudioSource::~CObjectComponent_AudioSource()
{
    // The channel owns its sources: left on it, the source would go on sounding after the component.
    if (SoundSource)
    {
        SoundSource->Stop();
        if (CGameComponent_AudioSystem* audio = AudioSystem())
            audio->RemoveSoundSource(*SoundSource);
    }
    PlaybackProperties.Clear();
    AudioResource = nullptr;
    SoundSource = nullptr;
}

void CObjectComponent_AudioSource::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    // "AudioData" goes first because reading it can create the sound source, which the looping and
    // autoplay settings of "Playback" then act on.
    auto* data = new CXmlElement(CString("AudioData"));
    data->setAttribute(CString("resource"), AudioResource ? AudioResource->GetFileSource() : CFile());
    element.addChildElement(data);
    auto* playback = new CXmlElement(CString("Playback"));
    playback->setAttribute(CString("AutoPlay"), AutoPlay);
    playback->setAttribute(CString("Looping"), Looping);
    playback->setAttribute(CString("Volume"), Volume);
    element.addChildElement(playback);
}

void CObjectComponent_AudioSource::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("AudioData"))
        {
            const CString path = child->getStringAttribute("resource", CString::EmptyString);
            // An empty path, which is what a component without a resource writes, keeps whatever
            // resource is already held.
            if (path.empty())
                continue;
            if (auto* player = dynamic_cast<CResourceObject_AudioSamplePlayer*>(CResourceObject::ResourceManager.GetResource(
                    CFile(path), Class_CResourceObject_AudioSamplePlayer, true)))
                SetAudioResource(player);
        }
        else if (child->hasTagName("Playback"))
        {
            // Missing AutoPlay and Looping attributes reset the flags to false, whereas a missing
            // Volume keeps the present value.
            AutoPlay = child->getBoolAttribute("AutoPlay", false);
            SetLooping(child->getBoolAttribute("Looping", false));
            const float volume = child->getFloatAttribute("Volume", Volume);
            // Zero is accepted as silence; negative, infinite and NaN values are refused, because
            // the value is later multiplied into the volume given to the source. With Volume at 1,
            // reading -0.5 logs the warning and leaves 1.
            if (std::isfinite(volume) && volume >= 0.0f)
                Volume = volume;
            else
                CLogOutput::Printf("WARNING: audio source '%s': Volume %g is not usable; %g stays\n",
                                   GetName().GetString().c_str(), static_cast<double>(volume),
                                   static_cast<double>(Volume));
            CWorldObjectBase* owner = GetOwner();
            if (SoundSource && AutoPlay && owner && owner->GetWorld())
            {
                SoundSource->Set3D(true);
                SoundSource->Play();
            }
        }
    }
}

void CObjectComponent_AudioSource::GetDebugText(std::vector<CString>& lines) const
{
    CString line = CString("Audio: ") + CString::Printf("Autoplay: %s, Looping: %s, Streaming: %s ", TrueFalse(AutoPlay),
                                                        TrueFalse(Looping), TrueFalse(Streaming));
    if (AudioResource)
        line += AudioResource->GetFileSource().GetDebugLine();
    lines.push_back(line);
}

// [SECTION] Activation and the frame

void CObjectComponent_AudioSource::OnActivate()
{
    // The source is placed before it joins the channel, so that autoplay below starts at the
    // owner's position and not at an older one.
    OnOwnerMove();
    if (!SoundSource)
        return;
    if (CGameComponent_AudioSystem* audio = AudioSystem())
        audio->AddSoundSource(*SoundSource, audio->GetAudioChannel("WorldSFX"));
    // A fade time of zero puts the volume in force before the first sound. The graph's own volume
    // factor is not included yet; it comes in with the next Update.
    SoundSource->SetVolume(Volume, 0.0f);
    if (AutoPlay)
        SoundSource->Play();
}

void CObjectComponent_AudioSource::OnDeactivate()
{
    if (!SoundSource)
        return;
    // Stopped before it leaves the channel. SoundSource itself stays held, so a later OnActivate
    // can add the same source again.
    Stop();
    if (CGameComponent_AudioSystem* audio = AudioSystem())
        audio->RemoveSoundSource(*SoundSource);
}

// Also called by OnActivate and InitAudioObject to place a source that has missed earlier moves.
// Without an owner the source keeps its position.
void CObjectComponent_AudioSource::OnOwnerMove()
{
    CWorldObjectBase* owner = GetOwner();
    if (SoundSource && owner)
        SoundSource->Set3DPosition(owner->GetPosition());
}

void CObjectComponent_AudioSource::Update(float)
{
    // Without a resource or a root node nothing is chosen, and the source carries on with the
    // data, volume and pitch it has.
    CAudioSamplerPlaybackNode* root = AudioResource ? AudioResource->GetRootNode() : nullptr;
    if (!root)
        return;
    CAudioSamplePlaybackData chosen;
    root->Process(chosen, PlaybackNote, PlaybackVelocity, PlaybackProperties);
    if (!SoundSource)
        return;
    // Only a different sample restarts playback. While the graph keeps choosing the same one, the
    // source is left playing, paused or finished as it is, and just its volume and pitch are
    // refreshed. A change of sample plays whether or not AutoPlay is set.
    if (SoundSource->GetAudioResource() != chosen.AudioData.Get())
    {
        // The stop has to come before the swap: SetAudioData may put a new source in place, and
        // InitAudioObject takes the old one off the channel without stopping it.
        SoundSource->Stop();
        SetAudioData(chosen.AudioData.Get());
        if (SoundSource)
            SoundSource->Play();
    }
    // After the swap, so that a source replaced for the new sample gets them this frame too.
    if (SoundSource)
    {
        // The graph's volume and the component's multiply: a chosen 0.5 with Volume at 0.8 fades
        // to 0.4.
        SoundSource->SetVolume(chosen.Volume * Volume, VolumeFadeTime);
        SoundSource->SetPitchScale(chosen.PitchScale);
    }
}

// [SECTION] Playback and data

void CObjectComponent_AudioSource::Play()
{
    if (SoundSource)
        SoundSource->Play();
}

void CObjectComponent_AudioSource::Stop()
{
    if (SoundSource)
        SoundSource->Stop();
}

void CObjectComponent_AudioSource::Rewind()
{
    if (SoundSource)
        SoundSource->Rewind();
}

void CObjectComponent_AudioSource::Pause()
{
    if (SoundSource)
        SoundSource->Pause();
}

void CObjectComponent_AudioSource::SetLooping(bool looping)
{
    Looping = looping;
    if (SoundSource)
        SoundSource->SetLooping(looping);
}

// Lasts until the next Update that runs a graph, which overwrites it with the pitch scale the
// graph chooses.
void CObjectComponent_AudioSource::SetPitchScale(float scale)
{
    if (SoundSource)
        SoundSource->SetPitchScale(scale);
}

// Does not touch the sound by itself: the new value counts when the graph next runs, in Update or
// SetAudioResource.
void CObjectComponent_AudioSource::SetPlaybackProperty(const CIndexedString& name, const CProperty* property)
{
    PlaybackProperties.SetProperty(name, property);
}

const CProperty* CObjectComponent_AudioSource::GetPlaybackProperty(const CIndexedString& name) const
{
    return PlaybackProperties.GetProperty(name);
}

// The resource has to be stored before SetAudioData is called, because InitAudioObject makes no
// source without one. Passing the player already held still runs the graph again, so properties
// changed since then can lead to another sample. Null drops the resource and passes on no data.
void CObjectComponent_AudioSource::SetAudioResource(CResourceObject_AudioSamplePlayer* player)
{
    if (player != AudioResource.Get())
        AudioResource = player;
    CAudioSamplePlaybackData chosen;
    if (CAudioSamplerPlaybackNode* root = AudioResource ? AudioResource->GetRootNode() : nullptr)
        root->Process(chosen, PlaybackNote, PlaybackVelocity, PlaybackProperties);
    SetAudioData(chosen.AudioData.Get());
}

void CObjectComponent_AudioSource::SetAudioData(CResourceObject_AudioDataBase* data)
{
    // The old kind is remembered to detect a switch. Streaming starts as false, so a first
    // streaming sample turns it to true and forces a streaming source; a second one finds it true
    // already and reuses that source. Null matches neither cast and leaves the flag alone.
    const bool wasStreaming = Streaming;
    if (dynamic_cast<CResourceObject_AudioData*>(data))
        Streaming = false;
    else if (dynamic_cast<CResourceObject_StreamingAudioData*>(data))
        Streaming = true;
    // Runs after the flag is updated, since InitAudioObject reads Streaming to decide which class
    // of source to create.
    if (!SoundSource || Streaming != wasStreaming)
        InitAudioObject();
    // Still null when there was no source and InitAudioObject had no resource to make one for.
    if (!SoundSource)
        return;
    // The source takes only data of its own kind; anything else leaves it without data.
    if (auto* source = dynamic_cast<CAudioObject_SoundSource_StaticBuffer*>(SoundSource.Get()))
        source->SetAudioResource(dynamic_cast<CResourceObject_AudioData*>(data));
    else if (auto* source = dynamic_cast<CAudioObject_SoundSource_StreamingBuffer*>(SoundSource.Get()))
        source->SetAudioResource(dynamic_cast<CResourceObject_StreamingAudioData*>(data));
}

void CObjectComponent_AudioSource::InitAudioObject()
{
    if (!AudioResource)
        return;
    CAudioObject_SoundSource_Buffer* source = nullptr;
    if (Streaming)
        source = new CAudioObject_SoundSource_StreamingBuffer(Class_CAudioObject_SoundSource_StreamingBuffer.GetUniqueObjectName());
    else
        source = new CAudioObject_SoundSource_StaticBuffer(Class_CAudioObject_SoundSource_StaticBuffer.GetUniqueObjectName());
    source->Set3D(true);
    // Null while inactive, which skips both the removal and the adding below: the source sits on
    // the channel only between OnActivate and OnDeactivate.
    CGameComponent_AudioSystem* audio = IsActive() ? AudioSystem() : nullptr;
    // A replacement made while active takes the place of the one before: on the channel, looping and at the owner.
    if (SoundSource && audio)
        audio->RemoveSoundSource(*SoundSource);
    // Replaced only after the old source has left the channel, because this pointer is what the
    // removal uses to name it.
    SoundSource = source;
    // While inactive the new source just waits here; OnActivate later gives it its position,
    // channel and volume.
    if (!IsActive())
        return;
    if (audio)
        audio->AddSoundSource(*source, audio->GetAudioChannel("WorldSFX"));
    source->SetLooping(Looping);
    // Has to follow the assignment above, since OnOwnerMove positions whatever SoundSource points
    // to.
    OnOwnerMove();
}
