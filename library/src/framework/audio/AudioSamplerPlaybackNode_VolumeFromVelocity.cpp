/*
 * Replaces the volume with one that rises in a straight line with the velocity.
 */
#include "framework/audio/AudioSamplerPlaybackNode_VolumeFromVelocity.h"

IMPLEMENT_OBJECT_CLASS(CAudioSamplerPlaybackNode_VolumeFromVelocity, &Class_CAudioSamplerPlaybackNode)

void CAudioSamplerPlaybackNode_VolumeFromVelocity::Process(CAudioSamplePlaybackData& data, int, int velocity,
                                                           const CManagedPropertyMap<CIndexedString>&)
{
    // Velocity 0 gives silence, 64 about 0.504 and 127 exactly 1.
    data.Volume = static_cast<float>(velocity) / 127.0f;
}
