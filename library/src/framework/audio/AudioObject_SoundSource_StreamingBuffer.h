#pragma once
// Plays streamed audio data: each resource plays on a fresh voice fed by its own file streamer, which the game's file
// IO manager refills in the background.

#include "framework/audio/AudioObject_SoundSource_Buffer.h"
#include "framework/audio/ResourceObject_StreamingAudioData.h"

class CFileStreamer;

class CAudioObject_SoundSource_StreamingBuffer : public CAudioObject_SoundSource_Buffer
{
public:
    DECLARE_OBJECT_CLASS()

    // Does not loop until told to.
    explicit CAudioObject_SoundSource_StreamingBuffer(const CIndexedString& name);
    // Takes its streamer off the file IO manager.
    ~CAudioObject_SoundSource_StreamingBuffer() override;

    // The buffer source's update; then a streamer that has read its whole stream starts over (looping) or the source
    // stops.
    void Update(float dt, const CAudioListener& listener) override;
    // Starts the voice non-looping at pitch and volume 1; the next volume update applies the source's volume.
    void Play() override;

    // A new voice, and for a resource with a stream description a new streamer for it, registered with the file IO
    // manager in place of the previous one.
    void SetAudioResource(CResourceObject_StreamingAudioData* data);
    CResourceObject_StreamingAudioData* GetAudioResource() const override { return AudioResource.Get(); }
    CFileStreamer* GetFileStreamer() const { return FileStreamer.Get(); }

private:
    void UnregisterStreamer();

    CSmartPointer<CResourceObject_StreamingAudioData> AudioResource;
    CSmartPointer<CFileStreamer> FileStreamer;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioObject_SoundSource_StreamingBuffer)
