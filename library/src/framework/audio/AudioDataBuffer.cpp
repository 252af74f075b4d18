/*
 * Creates zero-filled sample arrays per channel and clears them in place, so pointers from
 * GetSampleData survive a ZeroData call.
 */
#include "framework/audio/AudioDataBuffer.h"

#include <algorithm>

CAudioDataBuffer::CAudioDataBuffer(unsigned int numFrames, unsigned int numChannels)
    : ChannelData(numChannels, std::vector<float>(numFrames, 0.0f)), NumFrames(numFrames)
{
}

void CAudioDataBuffer::ZeroData()
{
    for (std::vector<float>& channel : ChannelData)
        std::fill(channel.begin(), channel.end(), 0.0f);
}
