// Reads one file, or a byte range of it, progressively into a ring buffer, so a consumer on another thread takes the
// data in pieces while the file IO manager keeps the ring topped up from the main thread.
#pragma once

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/core/Class.h"
#include "framework/core/SharedObject.h"
#include "framework/io/File.h"

#include <atomic>
#include <cstdio>

class CGameComponent_FileIOManager;

struct CFileStreamInfo
{
    // Produces up to length bytes at the destination from the stream, advancing it; returns the bytes produced. Fewer
    // than asked means the data has ended.
    typedef unsigned int (*ReadCallbackFunction)(FILE* stream, CFileStreamInfo& info, unsigned char* destination,
                                                 unsigned int length);

    // The unit of every refill, at least 1.
    unsigned int ReadMinBlockSize = 1;
    // Used instead of a plain read when set.
    ReadCallbackFunction ReadCallback = nullptr;
    CFile File;
    // Positions in the stream that opening File yields (for a packed file: in its package file).
    unsigned int StartOffset = 0;
    unsigned int EndOffset = 0;
    // Carried for the read callback.
    unsigned int UserData = 0;
};

// Calls of GetData that found the ring empty, over all streamers.
extern std::atomic<unsigned int> GStreamReadStalls;

class CFileStreamer : public CSharedObject
{
public:
    // Opens the file and allocates the ring; a file that does not open leaves an idle streamer.
    CFileStreamer(CFileStreamInfo& info, unsigned int bufferSize);
    ~CFileStreamer() override;

    CFileStreamer(const CFileStreamer&) = delete;
    CFileStreamer& operator=(const CFileStreamer&) = delete;

    // Reads whole blocks into the free space, one block always staying free; returns the bytes read. A read that
    // delivers fewer bytes than asked finishes the stream.
    virtual unsigned int Update();

    // Copies up to count bytes; returns the number copied. Taking more than one block queues a refill.
    unsigned int GetData(unsigned char* destination, unsigned int count);
    unsigned int GetAvailableBytesToRead() const;
    // True when less than a block of the range is left to read from the file, the data ended early, or there is no
    // stream or no ring.
    bool IsFinished() const;
    // Moves the stream to StartOffset + offset, at most EndOffset; data already in the ring is still read first.
    void Seek(unsigned int offset);
    void SetFileIOManager(CGameComponent_FileIOManager* manager);

    const CFileStreamInfo& GetStreamInfo() const { return StreamInfo; }

private:
    unsigned int BlockSize() const { return StreamInfo.ReadMinBlockSize; }
    unsigned long long StreamPosition() const;
    // Produces up to length bytes at the destination; returns how many.
    unsigned int ReadPiece(unsigned char* destination, unsigned int length);

    FILE* Handle = nullptr;
    CFileStreamInfo StreamInfo;
    unsigned char* Buffer = nullptr;
    unsigned int BufferSize = 0;
    // Read and write positions run from 0 to BufferSize, where BufferSize is the same place as 0.
    unsigned int ReadPosition = 0;
    unsigned int DataEnd = 0;
    unsigned int WritePosition = 0;
    // Set when the stream delivered less than asked; cleared by Seek.
    bool DataEnded = false;
    mutable CThreadCriticalSection Lock;
    CGameComponent_FileIOManager* FileIOManager = nullptr;
};

// Known by name, made only in code.
DECLARE_OBJECT_CLASS_RECORD(CFileStreamer)
