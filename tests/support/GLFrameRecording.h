#pragma once
// The GL calls of a window of frames, with the data they hand to GL, and a bare replay of them.
//
// While recording, the engine's GL table points at recording entries that keep each call and its arguments and copy
// what the call reads from memory (uploads, uniforms, client-side vertices and indices), then pass the call on to the
// driver. Replaying a frame issues exactly its calls, in order, straight to the driver's entry points, from one flat
// array: what the engine's frame would cost with nothing but its GL calls left. Names (buffers, textures, programs)
// are replayed as recorded, so a replay runs in the context it was recorded in, while the engine's objects live.
// One recording at a time, on the thread of the context.

#include "Platform/host/HostGL.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CGLFrameRecording
{
public:
    // Up to the nine arguments of the widest entry point.
    static const int MaxArgs = 9;
    static const int MaxAttributes = 16;

    CGLFrameRecording() = default;
    ~CGLFrameRecording();
    CGLFrameRecording(const CGLFrameRecording&) = delete;
    CGLFrameRecording& operator=(const CGLFrameRecording&) = delete;

    // Swaps the engine's GL table for the recording entries; what was recorded before is dropped.
    void Start();
    // Closes the frame being recorded: the calls since the last one make the next frame.
    void EndFrame();
    // Puts the table back and makes the recording replayable; calls after the last EndFrame are dropped.
    void Stop();

    size_t GetFrameCount() const { return Frames.size(); }
    size_t GetCallCount(size_t frame) const;
    // Calls whose effect a replay could not repeat: data the recorder cannot size (shader sources, client vertices
    // set before the recording began or read through an index buffer), names made or deleted. Zero for a faithful
    // recording.
    size_t GetUnfaithfulCount() const { return Unfaithful; }
    // Bytes of data kept for the replay.
    size_t GetDataBytes() const { return Data.size(); }

    // Issues the calls of that frame to the driver, on the current context. Allocates nothing. Another table (a
    // second recording's) shows what a replay issues.
    void Replay(size_t frame) const { Replay(frame, CHostGL::Driver()); }
    void Replay(size_t frame, const CHostGL& gl) const;

    // What a frame asks of GL: its calls by entry point and the bytes it hands to buffer and texture uploads.
    struct CTally
    {
        std::vector<size_t> Calls; // indexed by entry point, in the order of HostGLFunctions.inc
        size_t UploadedBytes = 0;
        bool operator==(const CTally& other) const
        {
            return Calls == other.Calls && UploadedBytes == other.UploadedBytes;
        }
    };
    CTally Tally(size_t frame) const;
    static size_t GetFunctionCount();
    static const char* GetFunctionName(size_t function);

    struct CCall
    {
        uint16_t Function = 0;
        // Bit per argument: the slot holds an offset into the data (a pointer once stopped).
        uint16_t DataArgs = 0;
        // Bit per argument: the call writes there (a query); replays point it at scratch memory.
        uint16_t ScratchArgs = 0;
        // Bit per argument: the call reads there and nothing has copied it yet.
        uint16_t PendingArgs = 0;
        // Bytes of data kept for the call.
        uint32_t Bytes = 0;
        uint64_t Args[MaxArgs] = {};
    };

    // For the recording entries.
    CCall& Begin(uint16_t function);
    void Capture(CCall& call);
    CHostGL Forward{};

private:
    struct CAttribute
    {
        bool Enabled = false;
        // Read from client memory: the pointer is an address, not an offset into a buffer.
        bool Client = false;
        uint64_t Pointer = 0;
        int Size = 0;
        unsigned int Type = 0;
        int Stride = 0;
        // The call that set the pointer in this frame, or none.
        size_t Call = NoCall;
        size_t CapturedBytes = 0;
    };
    static const size_t NoCall = ~size_t(0);

    uint64_t Store(const void* data, size_t bytes);
    void StoreArg(CCall& call, int arg, size_t bytes);
    void Reserve(CCall& call, int arg, size_t bytes);
    // Copies the client-side vertices the draw reads, vertices 0 to highest.
    void CaptureClientVertices(unsigned int highest);

    std::vector<CCall> Calls;
    std::vector<size_t> Frames; // the end of each frame in Calls
    std::vector<unsigned char> Data;
    std::vector<unsigned char> Scratch;
    size_t Unfaithful = 0;
    bool Recording = false;

    unsigned int ArrayBuffer = 0;
    unsigned int ElementBuffer = 0;
    int UnpackAlignment = 4;
    CAttribute Attributes[MaxAttributes];
};
