/*
 * Supplies a streaming voice with PCM taken from the ring of its base class. The constructor works
 * out a buffer size from the resource's format, allocates one PCM buffer, creates the descriptions
 * over it and registers StreamingAudioCallback with itself as context. Each callback then moves
 * one full buffer out of the ring, or counts a stall, and writes the buffer's address and format
 * into the description it was given.
 */
#include "framework/audio/AudioFileStreamer.h"

#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/audio/AudioBufferHandle.h"
#include "framework/audio/ResourceObject_StreamingAudioData.h"

#include <cstring>
#include <vector>

std::atomic<unsigned int> GStreamStalls(0);


CObjectBase* CreateClass_CAudioFileStreamer()
{
    return nullptr;
}
CClass Class_CAudioFileStreamer("CAudioFileStreamer", CreateClass_CAudioFileStreamer, &Class_CFileStreamer);

namespace
{
// The rate as a whole number of frames per second; a rate no unsigned holds (or not a number) is none.
unsigned int WholeRate(float rate)
{
    // 4294967040 is the largest float below 2^32; converting a float of 2^32 or more to a 32-bit
    // unsigned would be undefined.
    return rate >= 1.0f && rate < 4294967040.0f ? static_cast<unsigned int>(rate) : 0u;
}

// 0.2 seconds of the resource's PCM, in whole frames so that every refill starts on a frame's first channel.
unsigned int BufferSizeFor(const CResourceObject_StreamingAudioData& resource)
{
    const unsigned long long frameBytes =
        static_cast<unsigned long long>(resource.GetBytesPerSample()) * resource.GetNumChannels();
    if (frameBytes == 0)
        return 0;
    // For 16-bit stereo at 44100 frames per second this is 44100 * 4 * 0.2 = 35280 bytes, or 8820
    // frames.
    const double bytes = static_cast<double>(WholeRate(resource.GetSampleRate())) * frameBytes * 0.2;
    // Past the 32-bit range the buffer could never fill from a ring anyway.
    if (bytes >= 4294967295.0)
        return 0;
    const unsigned long long whole = static_cast<unsigned long long>(bytes);
    // At 44099 frames per second the same format gives 35279 bytes, which is cut by 3 to 35276 so
    // that no frame is split.
    return static_cast<unsigned int>(whole - whole % frameBytes);
}
} // namespace

CAudioFileStreamer::CAudioFileStreamer(CFileStreamInfo& info, unsigned int ringSize,
                                       CResourceObject_StreamingAudioData& resource, CAudioSourceHandle& voice)
    : CFileStreamer(info, ringSize), Resource(&resource), Voice(&voice), BufferSize(BufferSizeFor(resource))
{
    // A size of 0 still allocates one zeroed byte, so PCMBuffer points to real storage; the
    // callback returns early in that case.
    PCMBuffer = new unsigned char[BufferSize ? BufferSize : 1];
    std::memset(PCMBuffer, 0, BufferSize ? BufferSize : 1);
    Buffers = new CAudioBufferHandle*[NumBuffers];
    CClientAudioSystem* client = CClientAudioSystem::Get();
    for (unsigned int i = 0; i < NumBuffers; ++i)
    {
        Buffers[i] = CClientAudioSystem::CreateAudioBuffer();
        client->InitBuffer(*Buffers[i], PCMBuffer, BufferSize, resource.GetBytesPerSample(), resource.GetSampleRate(),
                           resource.GetNumChannels());
    }
    std::vector<CAudioBufferHandle*> buffers(Buffers, Buffers + NumBuffers);
    // Registered last, when the fields the callback reads are all set.
    client->SetSourceAsStreaming(voice, buffers, &CAudioFileStreamer::StreamingAudioCallback, this);
}

CAudioFileStreamer::~CAudioFileStreamer()
{
    for (unsigned int i = 0; i < NumBuffers; ++i)
        CClientAudioSystem::DeleteAudioBuffer(*Buffers[i]);
    // This frees only the array of pointers; the descriptions themselves were released by the
    // loop.
    delete[] Buffers;
    delete[] PCMBuffer;
    Resource = nullptr;
}

bool CAudioFileStreamer::StreamingAudioCallback(const CAudioBufferHandle& buffer, void* context)
{
    CAudioFileStreamer* streamer = static_cast<CAudioFileStreamer*>(context);
    // With nothing to stream, the description is left untouched.
    if (!streamer || !streamer->Resource || streamer->BufferSize == 0)
        return true;
    const CResourceObject_StreamingAudioData& resource = *streamer->Resource;
    // A partial amount is not taken: with 30000 bytes waiting for a buffer of 35280, they stay in
    // the ring for a later refill. Until the first full read, a stall plays the zeros written by
    // the constructor.
    if (streamer->GetAvailableBytesToRead() < streamer->BufferSize)
        ++GStreamStalls;
    else
    {
        const unsigned int read = streamer->GetData(streamer->PCMBuffer, streamer->BufferSize);
        RQAssert(read == streamer->BufferSize, "bytes_read == buffer_size", "library/src/framework/audio/AudioFileStreamer",
                 __LINE__, "CAudioFileStreamer - read %u of a buffer of %u bytes", read, streamer->BufferSize);
        // What the ring did not give is silence rather than the end of the previous buffer.
        if (read < streamer->BufferSize)
            std::memset(streamer->PCMBuffer + read, 0, streamer->BufferSize - read);
    }
    CAudioBufferHandle& target = const_cast<CAudioBufferHandle&>(buffer);
    // The description is filled in after a stall too, so it then presents the old PCM as a full
    // buffer.
    target.Size = streamer->BufferSize;
    target.Data = reinterpret_cast<const short*>(streamer->PCMBuffer);
    target.Channels = resource.GetNumChannels();
    target.SampleRate = WholeRate(resource.GetSampleRate());
    return true;
}
