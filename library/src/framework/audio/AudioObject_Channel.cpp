#include "framework/audio/AudioObject_Channel.h"

#include "framework/core/LogOutput.h"

#include <algorithm>

// The class record is built by the central registration unit.

CAudioObject_Channel::~CAudioObject_Channel()
{
    for (const CWeakPointer<CAudioObject_SoundSource>& source : Sources)
        if (source)
            source->SetParentChannel(nullptr);
}

void CAudioObject_Channel::AddSoundSource(CAudioObject_SoundSource& source)
{
    if (dynamic_cast<CAudioObject_Channel*>(&source))
    {
        CLogOutput::Printf("WARNING: channel '%s' cannot hold the channel '%s'\n", GetName().GetString().c_str(),
                           source.GetName().GetString().c_str());
        return;
    }
    if (HasSoundSource(source))
        return;
    if (auto* previous = dynamic_cast<CAudioObject_Channel*>(source.GetParentChannel()))
        previous->RemoveSoundSource(source);
    Sources.push_back(&source);
    source.SetParentChannel(this);
}

void CAudioObject_Channel::RemoveSoundSource(CAudioObject_SoundSource& source)
{
    const auto found = std::find_if(Sources.begin(), Sources.end(), [&](const CWeakPointer<CAudioObject_SoundSource>& held) {
        return held.Get() == &source;
    });
    if (found == Sources.end())
        return;
    Sources.erase(found);
    source.SetParentChannel(nullptr);
}

bool CAudioObject_Channel::HasSoundSource(const CAudioObject_SoundSource& source) const
{
    return std::any_of(Sources.begin(), Sources.end(),
                       [&](const CWeakPointer<CAudioObject_SoundSource>& held) { return held.Get() == &source; });
}

std::vector<CAudioObject_SoundSource*> CAudioObject_Channel::GetSoundSources() const
{
    std::vector<CAudioObject_SoundSource*> live;
    for (const CWeakPointer<CAudioObject_SoundSource>& source : Sources)
        if (source)
            live.push_back(source.Get());
    return live;
}

void CAudioObject_Channel::Update(float dt)
{
    CAudioObject_SoundSource::Update(dt);
    Sources.erase(std::remove_if(Sources.begin(), Sources.end(),
                                 [](const CWeakPointer<CAudioObject_SoundSource>& held) { return !held; }),
                  Sources.end());
    // Over a copy: the list stays valid whatever an update adds or removes. No smart pointer is taken, since one
    // that let go last would delete a source nobody else owns.
    const std::vector<CWeakPointer<CAudioObject_SoundSource>> sources = Sources;
    for (const CWeakPointer<CAudioObject_SoundSource>& source : sources)
        if (source)
            source->Update(dt);
}
