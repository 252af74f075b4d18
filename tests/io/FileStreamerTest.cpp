#include "framework/io/FileStreamer.h"

#include "framework/io/GameComponent_FileIOManager.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
const unsigned int Block = 16;

// A file of 256 bytes whose byte at offset i is i.
class FileStreamerTest : public testing::Test
{
protected:
    FileStreamerTest()
    {
        std::vector<uint8_t> bytes(256);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i);
        Folder.WriteFile("stream.bin", bytes);
    }

    CFileStreamInfo Info(unsigned int start, unsigned int end) const
    {
        CFileStreamInfo info;
        info.ReadMinBlockSize = Block;
        info.File = CFile("stream.bin");
        info.StartOffset = start;
        info.EndOffset = end;
        return info;
    }

    // Takes count bytes and checks they continue the file from expected.
    static void ExpectBytes(CFileStreamer& streamer, unsigned int count, unsigned int& expected)
    {
        std::vector<unsigned char> data(count);
        ASSERT_EQ(streamer.GetData(data.data(), count), count);
        for (unsigned char byte : data)
            EXPECT_EQ(byte, static_cast<unsigned char>(expected++));
    }

    CTempWorkingFolder Folder;
};
} // namespace

TEST_F(FileStreamerTest, RingFillsInWholeBlocksKeepingOneFree)
{
    // A range of 10 blocks through a ring of 4.
    CFileStreamInfo info = Info(32, 32 + 10 * Block);
    CFileStreamer streamer(info, 4 * Block);
    unsigned int expected = 32;

    EXPECT_EQ(streamer.GetAvailableBytesToRead(), 0u);
    EXPECT_EQ(streamer.Update(), 3 * Block);
    EXPECT_EQ(streamer.Update(), 0u); // full: one block stays free
    EXPECT_EQ(streamer.GetAvailableBytesToRead(), 3 * Block);
    ExpectBytes(streamer, 3 * Block, expected);

    // The next refill wraps round the end of the ring.
    EXPECT_EQ(streamer.Update(), 3 * Block);
    ExpectBytes(streamer, 2 * Block + 3, expected);
    EXPECT_EQ(streamer.Update(), 2 * Block); // the space freed by whole blocks
    ExpectBytes(streamer, 3 * Block - 3, expected);
    EXPECT_FALSE(streamer.IsFinished());
    EXPECT_EQ(streamer.Update(), 2 * Block); // the last two blocks of the range
    EXPECT_TRUE(streamer.IsFinished());
    ExpectBytes(streamer, 2 * Block, expected);
    EXPECT_EQ(expected, 32 + 10 * Block);
    EXPECT_EQ(streamer.Update(), 0u);
}

TEST_F(FileStreamerTest, PartialBlockAtTheEndIsNeverRead)
{
    CFileStreamInfo info = Info(0, 2 * Block + Block / 2);
    CFileStreamer streamer(info, 4 * Block);
    EXPECT_FALSE(streamer.IsFinished());
    EXPECT_EQ(streamer.Update(), 2 * Block);
    EXPECT_TRUE(streamer.IsFinished());
    EXPECT_EQ(streamer.GetAvailableBytesToRead(), 2 * Block);
}

TEST_F(FileStreamerTest, GetDataTakesWhatIsThereAndCountsStalls)
{
    CFileStreamInfo info = Info(0, 256);
    CFileStreamer streamer(info, 4 * Block);
    std::vector<unsigned char> data(256);

    const unsigned int stalls = GStreamReadStalls;
    EXPECT_EQ(streamer.GetData(data.data(), 10), 0u);
    EXPECT_EQ(GStreamReadStalls, stalls + 1);
    streamer.Update();
    EXPECT_EQ(streamer.GetData(data.data(), 200), 3 * Block);
    EXPECT_EQ(data[3 * Block - 1], 3 * Block - 1);
    EXPECT_EQ(GStreamReadStalls, stalls + 1);
}

TEST_F(FileStreamerTest, OnlyReadsOfMoreThanOneBlockQueueARefill)
{
    CGameComponent_FileIOManager manager(CIndexedString("FileIOManager", CIndexedString::NoNumber));
    CFileStreamInfo info = Info(0, 256);
    CSmartPointer<CFileStreamer> streamer(new CFileStreamer(info, 8 * Block));
    manager.RegisterFileStreamer(*streamer);
    EXPECT_EQ(manager.GetNumFileStreamersToProcess(), 1u); // the first fill
    manager.Update(0.0f);
    EXPECT_EQ(manager.GetNumFileStreamersToProcess(), 0u);
    EXPECT_EQ(streamer->GetAvailableBytesToRead(), 7 * Block);

    std::vector<unsigned char> data(2 * Block);
    streamer->GetData(data.data(), Block);
    EXPECT_EQ(manager.GetNumFileStreamersToProcess(), 0u);
    streamer->GetData(data.data(), Block + 1);
    EXPECT_EQ(manager.GetNumFileStreamersToProcess(), 1u);

    // Unregistered, it queues no more; the queued request is still served.
    manager.UnRegisterFileStreamer(*streamer);
    streamer->GetData(data.data(), 2 * Block);
    EXPECT_EQ(manager.GetNumFileStreamersToProcess(), 1u);
    manager.Update(0.0f);
    EXPECT_EQ(manager.GetNumFileStreamersToProcess(), 0u);
}

TEST_F(FileStreamerTest, SeekClampsToTheRangeAndClearsTheEnd)
{
    CFileStreamInfo info = Info(Block, 5 * Block);
    CFileStreamer streamer(info, 8 * Block);
    streamer.Seek(100 * Block);
    EXPECT_TRUE(streamer.IsFinished());
    EXPECT_EQ(streamer.Update(), 0u);

    streamer.Seek(Block);
    EXPECT_FALSE(streamer.IsFinished());
    EXPECT_EQ(streamer.Update(), 3 * Block);
    unsigned char first = 0;
    streamer.GetData(&first, 1);
    EXPECT_EQ(first, 2 * Block);
}

TEST_F(FileStreamerTest, MissingFileGivesAnIdleFinishedStreamer)
{
    CFileStreamInfo info = Info(0, 256);
    info.File = CFile("missing.bin");
    CFileStreamer streamer(info, 4 * Block);
    unsigned char data[8];
    EXPECT_TRUE(streamer.IsFinished());
    EXPECT_EQ(streamer.Update(), 0u);
    EXPECT_EQ(streamer.GetData(data, 8), 0u);
    EXPECT_EQ(streamer.GetAvailableBytesToRead(), 0u);
}

TEST_F(FileStreamerTest, BufferNotAMultipleOfTheBlockIsReported)
{
    CFileStreamInfo info = Info(0, 256);
    std::unique_ptr<CFileStreamer> streamer;
    const std::string log = CaptureStdoutOf([&] { streamer.reset(new CFileStreamer(info, 4 * Block + 5)); });
    EXPECT_NE(log.find("CFileStreamer - buffer_size 69 should be a multiple of ReadMinBlockSize size 16"),
              std::string::npos)
        << log;
    EXPECT_EQ(streamer->Update(), 3 * Block);
}

namespace
{
// Delivers only what the range holds before offset 40, as a decoder would at the end of its data.
unsigned int ShortRead(FILE* stream, CFileStreamInfo&, unsigned char* destination, unsigned int length)
{
    const long position = std::ftell(stream);
    const unsigned int left = position < 40 ? static_cast<unsigned int>(40 - position) : 0;
    return static_cast<unsigned int>(std::fread(destination, 1, length < left ? length : left, stream));
}
} // namespace

TEST_F(FileStreamerTest, ShortReadFinishesTheStreamUntilSeek)
{
    CFileStreamInfo info = Info(0, 256);
    info.ReadCallback = ShortRead;
    CFileStreamer streamer(info, 8 * Block);
    EXPECT_EQ(streamer.Update(), 40u); // only what was produced
    EXPECT_TRUE(streamer.IsFinished());
    EXPECT_EQ(streamer.GetAvailableBytesToRead(), 40u);
    EXPECT_EQ(streamer.Update(), 0u);

    // Looping: back to the start, the stream delivers again after the data still in the ring.
    streamer.Seek(0);
    EXPECT_FALSE(streamer.IsFinished());
    EXPECT_EQ(streamer.Update(), 40u);
    std::vector<unsigned char> data(80);
    EXPECT_EQ(streamer.GetData(data.data(), 80), 80u);
    EXPECT_EQ(data[39], 39);
    EXPECT_EQ(data[40], 0);
    EXPECT_EQ(data[79], 39);
}

// Its own suite, so the ThreadSanitizer run picks it up.
class ThreadedFileStreaming : public FileStreamerTest
{
};

TEST_F(ThreadedFileStreaming, ReaderThreadTakesTheWholeRangeWhileTheManagerRefills)
{
    CGameComponent_FileIOManager manager(CIndexedString("FileIOManager", CIndexedString::NoNumber));
    CFileStreamInfo info = Info(0, 256);
    CSmartPointer<CFileStreamer> streamer(new CFileStreamer(info, 4 * Block));
    manager.RegisterFileStreamer(*streamer);

    std::atomic<bool> done(false);
    std::vector<unsigned char> received;
    std::thread reader([&] {
        unsigned char piece[2 * Block];
        while (received.size() < 256)
        {
            const unsigned int got = streamer->GetData(piece, sizeof(piece));
            received.insert(received.end(), piece, piece + got);
            if (got == 0)
                std::this_thread::yield();
        }
        done = true;
    });
    // The main thread's frames: each serves the requests queued before it began. The reader's last piece may be a
    // single block, which queues nothing, so every frame also asks for one refill as a sound source's update would.
    EXPECT_TRUE(WaitUntil([&] {
        manager.SignalIORequest(streamer.Get());
        manager.Update(0.0f);
        return done.load();
    }));
    reader.join();
    ASSERT_EQ(received.size(), 256u);
    for (size_t i = 0; i < received.size(); ++i)
        ASSERT_EQ(received[i], static_cast<unsigned char>(i)) << i;
    EXPECT_TRUE(streamer->IsFinished());
    manager.UnRegisterFileStreamer(*streamer);
}
