// "swav" files as streamed music: only the RIFF WAVE header is read, into the format and a stream description over
// the samples of the "data" chunk, which a file streamer then reads, also from inside a package. Files that are not
// 16-bit PCM the mixer and the streamer can play are reported and give nothing.

#include "framework/io/FileReaders/FileReader_StreamingWAV.h"

#include "audio/WaveFileBytes.h"
#include "framework/audio/ResourceObject_StreamingAudioData.h"
#include "framework/io/FileStreamer.h"
#include "framework/io/GameComponent_FileIOManager.h"
#include "io/FileReaders/ReaderFileTest.h"
#include "support/StdoutCapture.h"

#include "WadWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Ties the streaming reader and its resource type to one path, music/theme.swav, the name that the
// expected file name and the error messages are built from. Tests build a wave file in memory,
// change a field or a byte, pass the bytes to Read and inspect the description or the captured
// log; Streamed then follows the description back to the samples.
class StreamingWavReaderTest : public ReaderFileTest<CFileReader_StreamingWAV, CResourceObject_StreamingAudioData>
{
protected:
    StreamingWavReaderTest() : ReaderFileTest("music/theme.swav") {}
};

// What a streamer over the description reads, all of it.
std::vector<uint8_t> Streamed(const CFileStreamInfo& description)
{
    // A local copy, so whatever the streamer does with it leaves the caller's const description as
    // it was.
    CFileStreamInfo info = description;
    CFileStreamer streamer(info, CResourceObject_StreamingAudioData::StreamRingSize);
    std::vector<uint8_t> out;
    // Finished alone is not the end, since bytes may still wait in the ring, so both conditions
    // must hold. The limit of 1000 passes turns a streamer that never finishes into a failed
    // comparison instead of a hang.
    for (int pass = 0; pass < 1000 && !(streamer.IsFinished() && streamer.GetAvailableBytesToRead() == 0); ++pass)
    {
        streamer.Update();
        std::vector<uint8_t> piece(streamer.GetAvailableBytesToRead());
        // Shrunk to the count GetData returned; a shorter read would otherwise leave zero bytes in
        // the result.
        piece.resize(streamer.GetData(piece.data(), static_cast<unsigned int>(piece.size())));
        out.insert(out.end(), piece.begin(), piece.end());
    }
    return out;
}
} // namespace

TEST_F(StreamingWavReaderTest, ReadsTheFormatAndDescribesTheSamplesPastOtherChunks)
{
    SWaveFile wave;
    wave.Samples = PatternBytes(100000);
    std::string log;
    std::unique_ptr<CResourceObject_StreamingAudioData> music = Read(wave.Bytes(), &log);
    ASSERT_NE(music, nullptr) << log;
    EXPECT_EQ(log, "");
    EXPECT_EQ(music->GetResourceName(), CString(FullPath().c_str()));
    EXPECT_EQ(music->GetSampleRate(), 44100.0f);
    EXPECT_EQ(music->GetBytesPerSample(), 2u);
    EXPECT_EQ(music->GetNumChannels(), 2u);
    EXPECT_EQ(music->GetDataSize(), 100000u);
    const CFileStreamInfo* info = music->GetStreamInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->File.GetFullPathName(), CFile(FileName.c_str()).GetFullPathName());
    EXPECT_EQ(info->StartOffset, wave.DataOffset());
    // The end offset is exclusive: the start plus the 100000 bytes of samples.
    EXPECT_EQ(info->EndOffset, wave.DataOffset() + 100000);
    // One whole frame: 2 channels of 2 bytes. A smaller block could split a left and right pair.
    EXPECT_EQ(info->ReadMinBlockSize, 4u);
    EXPECT_TRUE(Streamed(*info) == wave.Samples);
}

TEST_F(StreamingWavReaderTest, ASizeClaimedPastTheFileEndsAtTheFilesLastWholeFrame)
{
    SWaveFile wave;
    wave.Channels = 1;
    wave.SampleRate = 22050;
    wave.ExtraChunk = false;
    wave.Samples = PatternBytes(1001);
    // Added to a start offset of 16 or more, this size wraps past 32 bits, so an end computed as a
    // plain sum would land before the start.
    wave.ClaimedDataSize = 0xFFFFFFF0u;
    std::unique_ptr<CResourceObject_StreamingAudioData> music = Read(wave.Bytes());
    ASSERT_NE(music, nullptr);
    ASSERT_NE(music->GetStreamInfo(), nullptr);
    // The file holds 1001 sample bytes and a mono frame takes 2, so the range is cut first to 1001
    // and then to 1000.
    EXPECT_EQ(music->GetStreamInfo()->EndOffset - music->GetStreamInfo()->StartOffset, 1000u);
    EXPECT_EQ(music->GetStreamInfo()->ReadMinBlockSize, 2u);
    EXPECT_TRUE(Streamed(*music->GetStreamInfo()) ==
                std::vector<uint8_t>(wave.Samples.begin(), wave.Samples.begin() + 1000));
}

TEST_F(StreamingWavReaderTest, FilesThatAreNotPlayable16BitPcmAreReportedAndGiveNothing)
{
    struct Case
    {
        const char* Reason;
        std::vector<uint8_t> Bytes;
    };
    // Builds a playable file and applies one change, so a refusal can come only from that change.
    auto wave = [](auto change) {
        SWaveFile file;
        file.Samples = PatternBytes(64);
        change(file);
        return file.Bytes();
    };
    std::vector<uint8_t> noData = wave([](SWaveFile&) {});
    // Keeps the 12-byte RIFF header and the format chunk, 8 bytes of chunk header and 16 of body,
    // and drops what follows.
    noData.resize(12 + 24);
    std::vector<uint8_t> shortFormat = wave([](SWaveFile&) {});
    // Byte 16 is the low byte of the format chunk's size. With 14 instead of 16 the chunk ends
    // just before the bits per sample.
    shortFormat[16] = 14;
    std::vector<uint8_t> notWave = wave([](SWaveFile&) {});
    // Byte 8 starts the word WAVE; the RIFF mark before it stays intact.
    notWave[8] = 'X';
    // The three-byte file checks that a header too short to compare is refused like a wrong one.
    // Format tag 3 is floating point, refused although the bit count stays at 16, and 999 Hz lies
    // one below the lowest rate.
    const Case cases[] = {
        {"not a RIFF WAVE file", notWave},
        {"not a RIFF WAVE file", {'R', 'I', 'F'}},
        {"no data chunk", noData},
        {"no format chunk", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 0, 0, 0, 0}},
        {"a format chunk too short", shortFormat},
        {"samples that are not 16-bit PCM", wave([](SWaveFile& f) { f.BitsPerSample = 8; })},
        {"samples that are not 16-bit PCM", wave([](SWaveFile& f) { f.FormatTag = 3; })},
        {"a channel count other than 1 or 2", wave([](SWaveFile& f) { f.Channels = 3; })},
        {"a channel count other than 1 or 2", wave([](SWaveFile& f) { f.Channels = 0; })},
        {"a sample rate outside 1000 to 48000 Hz", wave([](SWaveFile& f) { f.SampleRate = 96000; })},
        {"a sample rate outside 1000 to 48000 Hz", wave([](SWaveFile& f) { f.SampleRate = 999; })},
    };
    for (const Case& c : cases)
    {
        std::string log;
        EXPECT_EQ(Read(c.Bytes, &log), nullptr) << c.Reason;
        // Compares the whole output, so a second message for the same file would fail too.
        EXPECT_EQ(log, "ERROR: streamed music '" + FullPath() + "' not read: " + c.Reason + "\n");
    }
    std::string log;
    // Nothing exists at this path, and the message differs: the file could not be opened, as
    // opposed to opened and not read.
    EXPECT_EQ(ReadCapturing(TheReader, "music/absent.swav", &log), nullptr);
    EXPECT_EQ(log, std::string("ERROR: streamed music '") + CFile("music/absent.swav").GetFullPathName().c_str() +
                       "' could not be opened\n");
}

TEST(StreamingWavFiles, StreamFromAStoredPackageEntryButNotFromACompressedOne)
{
    CTempWorkingFolder folder;
    SWaveFile wave;
    wave.Channels = 1;
    wave.Samples = PatternBytes(3000);
    CWadWriter writer;
    // Placed ahead of the music so that the stored entry does not begin at the start of the
    // package.
    writer.Add("resources/music/before.bin", PatternBytes(77), EWadEntryMode::Stored);
    writer.Add("resources/music/stored.swav", wave.Bytes(), EWadEntryMode::Stored);
    writer.Add("resources/music/packed.swav", wave.Bytes(), EWadEntryMode::Compressed);
    folder.WriteFile("music.wad", writer.Build());
    CaptureStdoutOf([] { CGameComponent_FileIOManager::RegisterPackageFile(CFile("music.wad"), false); });

    CFileReader_StreamingWAV reader;
    CSmartPointer<CResourceObject> stored(ReadCapturing(reader, "resources/music/stored.swav"));
    auto* music = dynamic_cast<CResourceObject_StreamingAudioData*>(stored.Get());
    ASSERT_NE(music, nullptr);
    ASSERT_NE(music->GetStreamInfo(), nullptr);
    // The offset counts from the start of the package, not of the entry, so it exceeds the offset
    // within the wave file. The comparison of the streamed bytes below shows that it is the right
    // one.
    EXPECT_GT(music->GetStreamInfo()->StartOffset, wave.DataOffset());
    EXPECT_TRUE(Streamed(*music->GetStreamInfo()) == wave.Samples);

    std::string log;
    // Compressed samples have no plain byte range in the package that a start and an end offset
    // could describe, so the reader refuses the entry.
    EXPECT_EQ(ReadCapturing(reader, "resources/music/packed.swav", &log), nullptr);
    EXPECT_EQ(log, std::string("ERROR: streamed music '") +
                       CFile("resources/music/packed.swav").GetFullPathName().c_str() +
                       "' not read: a packed entry that is compressed or held in memory\n");
}
