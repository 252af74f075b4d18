/*
 * Moves bytes from a file into a ring and out to a consumer, with one lock per streamer guarding
 * both ends. Update fills the ring in whole blocks, and GetData empties it and asks the manager
 * for another refill once it has taken more than a block. Equal read and write positions mean an
 * empty ring, which holds only because Update never fills the last free block. Without a ring,
 * reads return 0 and the streamer counts as finished.
 */
#include "framework/io/FileStreamer.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/io/GameComponent_FileIOManager.h"

#include <cstring>

std::atomic<unsigned int> GStreamReadStalls(0);

// The constructor needs stream info and a ring size, so creating one through the class record
// yields null.
CObjectBase* CreateClass_CFileStreamer()
{
    return nullptr;
}
CClass Class_CFileStreamer("CFileStreamer", CreateClass_CFileStreamer, nullptr);

namespace
{
const wchar_t* const SourceFile = L"library/src/framework/io/FileStreamer";
}

CFileStreamer::CFileStreamer(CFileStreamInfo& info, unsigned int bufferSize) : StreamInfo(info)
{
    if (StreamInfo.ReadMinBlockSize == 0)
    {
        RQAssert(false, "(StreamInfo.ReadMinBlockSize>0)", "library/src/framework/io/FileStreamer", __LINE__,
                 "CFileStreamer - ReadMinBlockSize must be at least 1");
        // The block size is a divisor below and in Update, so zero must not remain.
        StreamInfo.ReadMinBlockSize = 1;
    }
    if (!StreamInfo.File.Open(&Handle, CFile::OpenMode_ReadBinary) || !Handle)
    {
        // A package held only in memory gives no C stream to read from.
        StreamInfo.File.Close();
        Handle = nullptr;
        return;
    }
    // With a ring of whole blocks, a refill that wraps is split between blocks, not inside one, as
    // long as reads deliver whole blocks.
    RQAssert((bufferSize % StreamInfo.ReadMinBlockSize) == 0, "((buffer_size % StreamInfo.ReadMinBlockSize)==0)",
             "library/src/framework/io/FileStreamer", __LINE__,
             "CFileStreamer - buffer_size %d should be a multiple of ReadMinBlockSize size %d", bufferSize,
             StreamInfo.ReadMinBlockSize);
    if (bufferSize > 0)
        Buffer = new unsigned char[bufferSize];
    BufferSize = bufferSize;
    // BufferSize is the same place as 0, where writing starts, so the ring begins empty.
    ReadPosition = bufferSize;
    DataEnd = 0;
    WritePosition = 0;
    std::fseek(Handle, static_cast<long>(StreamInfo.StartOffset), SEEK_SET);
}

CFileStreamer::~CFileStreamer()
{
    // Closing the file closes the stream it handed out.
    StreamInfo.File.Close();
    Handle = nullptr;
    delete[] Buffer;
}

unsigned long long CFileStreamer::StreamPosition() const
{
    const long position = std::ftell(Handle);
    // A failed ftell counts as the end of the range, so Update stops reading and IsFinished
    // returns true.
    return position < 0 ? StreamInfo.EndOffset : static_cast<unsigned long long>(position);
}

unsigned int CFileStreamer::ReadPiece(unsigned char* destination, unsigned int length)
{
    const unsigned int produced = StreamInfo.ReadCallback
                                      ? StreamInfo.ReadCallback(Handle, StreamInfo, destination, length)
                                      : static_cast<unsigned int>(std::fread(destination, 1, length, Handle));
    // A callback claiming more than it was asked for cannot have written it.
    return produced < length ? produced : length;
}

unsigned int CFileStreamer::Update()
{
    // Held during the file read as well, so GetData on another thread waits until the refill is
    // done.
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    if (!Handle || !Buffer || DataEnded)
        return 0;

    const unsigned long long position = StreamPosition();
    const unsigned int block = BlockSize();
    // Only whole blocks count: with 2500 bytes left and blocks of 1024, two are read and the last
    // 452 stay unread.
    const unsigned long long blocksLeft = position < StreamInfo.EndOffset ? (StreamInfo.EndOffset - position) / block : 0;
    if (blocksLeft == 0)
        return 0;

    const unsigned int write = WritePosition % BufferSize;
    const unsigned int read = ReadPosition % BufferSize;
    const unsigned int freeSpace = read == write ? BufferSize : (read + BufferSize - write) % BufferSize;
    // One block is held back so that a filled ring never looks empty. An empty ring of 4096 with
    // blocks of 1024 takes 3 blocks; with 1024 free it takes none.
    const unsigned int blocksThatFit = freeSpace > block ? (freeSpace - block) / block : 0;
    if (blocksThatFit == 0)
        return 0;

    const unsigned int wanted =
        static_cast<unsigned int>(blocksLeft < blocksThatFit ? blocksLeft : blocksThatFit) * block;
    // Example: ring 4096, write 3072, wanted 2048. The first 1024 bytes go to the ring's end, the
    // other 1024 to its start, and WritePosition becomes 1024.
    const unsigned int firstPiece = wanted < BufferSize - write ? wanted : BufferSize - write;
    unsigned int produced = ReadPiece(Buffer + write, firstPiece);
    // A short first piece means the data has ended; reading on would leave a gap in the ring.
    if (produced == firstPiece && wanted > firstPiece)
        produced += ReadPiece(Buffer, wanted - firstPiece);
    if (produced < wanted)
        DataEnded = true;

    WritePosition = write + produced;
    if (WritePosition > BufferSize)
        WritePosition -= BufferSize;
    DataEnd = WritePosition;
    return produced;
}

unsigned int CFileStreamer::GetAvailableBytesToRead() const
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    if (!Buffer)
        return 0;
    const unsigned int end = DataEnd % BufferSize;
    const unsigned int read = ReadPosition % BufferSize;
    if (end > read)
        return end - read;
    // The data wraps: with end 1024, read 3072 and a ring of 4096, 2048 bytes are available.
    if (end < read)
        return end + BufferSize - read;
    return 0;
}

unsigned int CFileStreamer::GetData(unsigned char* destination, unsigned int count)
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    if (!Buffer)
        return 0;
    // This call takes the lock a second time on the same thread, so the lock must stay re-entrant.
    const unsigned int available = GetAvailableBytesToRead();
    const unsigned int taken = count < available ? count : available;
    const unsigned int read = ReadPosition % BufferSize;
    const unsigned int firstPiece = taken < BufferSize - read ? taken : BufferSize - read;
    if (taken > 0)
    {
        std::memcpy(destination, Buffer + read, firstPiece);
        // Copies the wrapped part, or nothing when the data lies in one piece. Taking 2000 bytes
        // from 3072 in a ring of 4096 copies 1024, then 976, and leaves ReadPosition at 976.
        std::memcpy(destination + firstPiece, Buffer, taken - firstPiece);
    }
    else
        ++GStreamReadStalls;
    ReadPosition = (read + taken) % BufferSize;
    // The manager's request lock is taken inside this streamer's lock, never the other way round.
    if (taken > BlockSize() && FileIOManager)
        FileIOManager->SignalIORequest(this);
    return taken;
}

// Speaks of the file only: the ring may still hold data, so a consumer must also check
// GetAvailableBytesToRead.
bool CFileStreamer::IsFinished() const
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    if (!Handle || !Buffer || DataEnded)
        return true;
    const unsigned long long position = StreamPosition();
    return position >= StreamInfo.EndOffset || StreamInfo.EndOffset - position < BlockSize();
}

void CFileStreamer::Seek(unsigned int offset)
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    if (!Handle)
        return;
    // Added in 64 bits, so a large offset cannot wrap round to a place before StartOffset.
    unsigned long long target = static_cast<unsigned long long>(StreamInfo.StartOffset) + offset;
    if (target > StreamInfo.EndOffset)
        target = StreamInfo.EndOffset;
    std::fseek(Handle, static_cast<long>(target), SEEK_SET);
    DataEnded = false;
}

void CFileStreamer::SetFileIOManager(CGameComponent_FileIOManager* manager)
{
    // The lock keeps the pointer from changing between GetData's test of it and its call.
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    FileIOManager = manager;
}
