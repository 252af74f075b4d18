#pragma once
// A description of PCM data owned elsewhere: interleaved signed 16-bit frames.

class CAudioBufferHandle
{
public:
    const short* Data = nullptr;  // not owned
    unsigned int Size = 0;        // bytes
    unsigned int SampleRate = 0;  // frames per second
    unsigned int Channels = 0;    // samples per frame

    unsigned int GetFrameCount() const { return Channels ? Size / (2 * Channels) : 0; }
};
