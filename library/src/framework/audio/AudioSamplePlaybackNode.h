#pragma once
// A node of a sample player's playback graph: given a note, a velocity and properties it chooses the audio data to
// play and how. The root node answers for the whole player.

#include "framework/audio/ResourceObject_AudioDataBase.h"
#include "framework/core/IndexedString.h"
#include "framework/core/Property.h"
#include "framework/core/SharedObject.h"

// What a playback graph chose: the data, its pitch scale, volume and priority.
struct CAudioSamplePlaybackData
{
    CSmartPointer<CResourceObject_AudioDataBase> AudioData;
    float PitchScale = 1.0f;
    float Volume = 1.0f;
    unsigned int Priority = 1;
};

class CAudioSamplePlaybackNode : public CSharedObject
{
public:
    ~CAudioSamplePlaybackNode() override = default;
    // Fills what this node chooses; the base chooses nothing.
    virtual void Process(CAudioSamplePlaybackData& /*data*/, int /*note*/, int /*velocity*/,
                         const CManagedPropertyMap<CIndexedString>& /*properties*/)
    {
    }
};
