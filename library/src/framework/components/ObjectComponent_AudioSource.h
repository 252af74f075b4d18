#pragma once
// A positioned sound that follows its owner. A sample-player graph, run every frame with the component's named
// playback properties, chooses the sample, pitch and volume; the component plays the choice on its one sound source,
// which sits on the audio channel "WorldSFX" while the component is active. A chosen sample of the other kind
// (static or streaming) replaces the source with one of that kind.

#include "framework/audio/AudioObject_SoundSource_Buffer.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/core/IndexedString.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/Property.h"

class CObjectComponent_AudioSource : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_AudioSource(const CIndexedString& name) : CObjectComponentBase(name) {}
    ~CObjectComponent_AudioSource() override;

    CObjectComponent_AudioSource(const CObjectComponent_AudioSource&) = delete;
    CObjectComponent_AudioSource& operator=(const CObjectComponent_AudioSource&) = delete;

    // "AudioData" before "Playback", every value.
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Children in document order, so a later one overrides an earlier one. A "Playback" with autoplay starts the
    // source at once when there is one and the owner is in a world.
    void ReadFromXML(const CXmlElement& element) override;
    // One line, without the object base's.
    void GetDebugText(std::vector<CString>& lines) const override;
    // Runs the graph and gives the source its choice; a new sample stops it, swaps the data and plays again.
    void Update(float dt) override;
    void OnOwnerMove() override;
    // Joins "WorldSFX" (when the game has an audio system), takes the volume at once, and plays with autoplay.
    void OnActivate() override;
    void OnDeactivate() override;

    // Each forwards to the sound source; nothing without one.
    virtual void Play();
    virtual void Stop();
    virtual void Rewind();
    virtual void Pause();

    // Also the current source's; a source made later does not take it (one replaced while active does).
    void SetLooping(bool looping);
    void SetPitchScale(float scale);
    // Keeps a copy: a property of the held one's type is assigned in place, any other replaces it; null leaves the
    // name holding nothing.
    void SetPlaybackProperty(const CIndexedString& name, const CProperty* property);
    const CProperty* GetPlaybackProperty(const CIndexedString& name) const;
    // Runs the graph once and takes its sample.
    void SetAudioResource(CResourceObject_AudioSamplePlayer* player);
    // Static data makes the source static, streaming data streaming (a new source when the kind changes); other or
    // no data keeps the kind and leaves the source without data.
    void SetAudioData(CResourceObject_AudioDataBase* data);
    // A new source of the current kind, 3D-positioned, in place of the one before; nothing without a resource.
    void InitAudioObject();

    CAudioObject_SoundSource_Buffer* GetSoundSource() const { return SoundSource.Get(); }
    CResourceObject_AudioSamplePlayer* GetAudioResource() const { return AudioResource.Get(); }
    bool IsAutoPlay() const { return AutoPlay; }
    bool IsLooping() const { return Looping; }
    bool IsStreaming() const { return Streaming; }
    float GetVolume() const { return Volume; }
    // Scales what the graph chooses from the next update on.
    void SetVolume(float volume) { Volume = volume; }

private:
    CSmartPointer<CAudioObject_SoundSource_Buffer> SoundSource;
    CSmartPointer<CResourceObject_AudioSamplePlayer> AudioResource;
    bool AutoPlay = false;
    bool Looping = false;
    bool Streaming = false;
    float Volume = 1.0f;
    CManagedPropertyMap<CIndexedString> PlaybackProperties;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_AudioSource)
