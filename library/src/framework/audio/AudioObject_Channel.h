#pragma once
// A named channel of the audio system's tree: a sound source whose volume its sources follow. Its Update carries on
// its own fade and then its sources'.

#include "framework/audio/AudioObject_SoundSource.h"

#include <vector>

class CAudioObject_Channel : public CAudioObject_SoundSource
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioObject_Channel(const CIndexedString& name) : CAudioObject_SoundSource(name) {}
    ~CAudioObject_Channel() override;

    // Takes the source out of any other channel first; adding it again changes nothing. The channel does not keep
    // the source alive: one that dies leaves it. A channel is refused (reported): channels do not nest.
    void AddSoundSource(CAudioObject_SoundSource& source);
    // Nothing for a source that is not in this channel.
    void RemoveSoundSource(CAudioObject_SoundSource& source);
    bool HasSoundSource(const CAudioObject_SoundSource& source) const;
    // The live sources, in the order they were added.
    std::vector<CAudioObject_SoundSource*> GetSoundSources() const;

    void Update(float dt) override;

private:
    std::vector<CWeakPointer<CAudioObject_SoundSource>> Sources;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioObject_Channel)
