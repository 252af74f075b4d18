#pragma once
// A block of float samples, one zeroed array per channel of numFrames each, nominally -1.0 to 1.0.

#include <vector>

class CAudioDataBuffer
{
public:
    CAudioDataBuffer(unsigned int numFrames, unsigned int numChannels);

    unsigned int GetNumChannels() const { return static_cast<unsigned int>(ChannelData.size()); }
    unsigned int GetNumFrames() const { return NumFrames; }
    // Null for a channel the buffer does not have.
    float* GetSampleData(unsigned int channel)
    {
        return channel < ChannelData.size() ? ChannelData[channel].data() : nullptr;
    }
    const float* GetSampleData(unsigned int channel) const
    {
        return channel < ChannelData.size() ? ChannelData[channel].data() : nullptr;
    }
    void ZeroData();

private:
    std::vector<std::vector<float> > ChannelData;
    unsigned int NumFrames;
};
