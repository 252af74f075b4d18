#pragma once
// Feeds one voice from a streamed sound: the file IO manager keeps the ring topped up, and each refill the platform
// asks for takes 0.2 seconds of PCM from it into the voice's buffer.

#include "framework/core/Class.h"
#include "framework/io/FileStreamer.h"

#include <atomic>

class CAudioBufferHandle;
class CAudioSourceHandle;
class CResourceObject_StreamingAudioData;

// Refills that found less than a whole buffer waiting, over all streamers; each one repeated its previous buffer.
extern std::atomic<unsigned int> GStreamStalls;

class CAudioFileStreamer : public CFileStreamer
{
public:
    static const unsigned int NumBuffers = 2;

    // Declares the voice a streaming voice of its two buffer descriptions, both over one PCM buffer of 0.2 seconds.
    CAudioFileStreamer(CFileStreamInfo& info, unsigned int ringSize, CResourceObject_StreamingAudioData& resource,
                       CAudioSourceHandle& voice);
    ~CAudioFileStreamer() override;

    // Called by the platform with the description to refill and the streamer: takes one buffer from the ring, or
    // counts a stall and leaves the previous PCM in place. Always true.
    static bool StreamingAudioCallback(const CAudioBufferHandle& buffer, void* streamer);

    unsigned int GetBufferSize() const { return BufferSize; }
    const unsigned char* GetPCMBuffer() const { return PCMBuffer; }
    CAudioBufferHandle* GetBufferDescription(unsigned int index) const
    {
        return index < NumBuffers ? Buffers[index] : nullptr;
    }
    CResourceObject_StreamingAudioData* GetResource() const { return Resource.Get(); }
    CAudioSourceHandle* GetVoice() const { return Voice; }

private:
    CSmartPointer<CResourceObject_StreamingAudioData> Resource;
    CAudioSourceHandle* Voice = nullptr;
    unsigned char* PCMBuffer = nullptr;
    CAudioBufferHandle** Buffers = nullptr;
    unsigned int BufferSize = 0;
};

// Not made by name: a streamer needs its stream, resource and voice.
DECLARE_OBJECT_CLASS_RECORD(CAudioFileStreamer)
