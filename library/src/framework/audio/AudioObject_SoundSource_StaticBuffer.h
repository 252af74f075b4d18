#pragma once
// Plays static audio data (a whole decoded sample of signed 16-bit frames) through one voice of the platform's
// mixer, made the first time the source plays. Other sample layouts are not played.

#include "framework/audio/AudioBufferHandle.h"
#include "framework/audio/AudioObject_SoundSource_Buffer.h"

class CAudioMixer;
class CAudioSourceHandle;

class CAudioObject_SoundSource_StaticBuffer : public CAudioObject_SoundSource_Buffer
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioObject_SoundSource_StaticBuffer(const CIndexedString& name) : CAudioObject_SoundSource_Buffer(name) {}
    // Takes the voice off the mixer before the data it reads goes.
    ~CAudioObject_SoundSource_StaticBuffer() override;

    CAudioObject_SoundSource_StaticBuffer(const CAudioObject_SoundSource_StaticBuffer&) = delete;
    CAudioObject_SoundSource_StaticBuffer& operator=(const CAudioObject_SoundSource_StaticBuffer&) = delete;

    // Null until the source first plays data it can.
    const CAudioSourceHandle* GetVoice() const { return Voice; }

protected:
    bool IsOwnKind(const CResourceObject_AudioDataBase& data) const override;
    void StartVoice(bool resume) override;
    void StopVoice() override;
    void PauseVoice() override;
    void ApplyToVoice() override;

private:
    CAudioSourceHandle* Voice = nullptr;
    // The mixer the voice was added to; a later mixer does not know it.
    CAudioMixer* VoiceMixer = nullptr;
    // Describes the data's samples while the voice reads them.
    CAudioBufferHandle Buffer;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioObject_SoundSource_StaticBuffer)
