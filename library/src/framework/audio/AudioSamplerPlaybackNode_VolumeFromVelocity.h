/*
 * Declares a node that touches the volume alone, so it belongs after a node that chooses the
 * sample, whose volume it then replaces.
 */
#pragma once
// Sets the volume to velocity / 127, so 128 plays slightly above full volume.

#include "framework/audio/AudioSamplerPlaybackNode.h"

class CAudioSamplerPlaybackNode_VolumeFromVelocity : public CAudioSamplerPlaybackNode
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioSamplerPlaybackNode_VolumeFromVelocity(const CIndexedString& name) : CAudioSamplerPlaybackNode(name)
    {
    }

    // Note and properties are ignored, and the velocity is not clamped.
    void Process(CAudioSamplePlaybackData& data, int note, int velocity,
                 const CManagedPropertyMap<CIndexedString>& properties) override;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioSamplerPlaybackNode_VolumeFromVelocity)
