// Ogg Vorbis sounds: channel layout, rate and size of the decoded PCM, the refusals, and the in-memory stream that
// vorbisfile reads through. The sounds are encoded here with libvorbisenc.

#include "framework/io/FileReaders/FileReader_OGG.h"

#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/io/ByteStream.h"
#include "framework/io/File.h"
#include "io/FileReaders/ReaderFileTest.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

size_t custom_read_func(void* buffer, size_t size, size_t count, void* source);
int custom_seek_func(void* source, ogg_int64_t offset, int whence);
long tell_func(void* source);

namespace
{
// A tone of the given length; the right channel (when there is one) is silent, so the interleaving shows. A length
// claimed beyond the samples goes into the last page's granule position, with one page per packet so that the first
// audio page still places the start at 0.
std::vector<uint8_t> EncodeOgg(int channels, long rate, int frames, int claimedExtraFrames = 0)
{
    vorbis_info info;
    vorbis_info_init(&info);
    EXPECT_EQ(vorbis_encode_init_vbr(&info, channels, rate, 0.4f), 0);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    std::vector<uint8_t> out;
    ogg_page page;
    auto append = [&out, claimedExtraFrames](ogg_page p) {
        if (claimedExtraFrames > 0 && ogg_page_eos(&p))
        {
            ogg_int64_t granule = ogg_page_granulepos(&p) + claimedExtraFrames;
            for (int i = 6; i < 14; ++i, granule >>= 8)
                p.header[i] = static_cast<unsigned char>(granule & 0xFF);
            ogg_page_checksum_set(&p);
        }
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    while (ogg_stream_flush(&stream, &page))
        append(page);

    float** buffer = vorbis_analysis_buffer(&dsp, frames);
    for (int i = 0; i < frames; ++i)
    {
        buffer[0][i] = 0.5f * std::sin(i * 0.05f);
        for (int c = 1; c < channels; ++c)
            buffer[c][i] = 0.0f;
    }
    vorbis_analysis_wrote(&dsp, frames);
    vorbis_analysis_wrote(&dsp, 0);
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1)
    {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet))
        {
            ogg_stream_packetin(&stream, &packet);
            while (claimedExtraFrames > 0 ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
                append(page);
        }
    }
    while (ogg_stream_flush(&stream, &page))
        append(page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

class OggReaderTest : public ReaderFileTest<CFileReader_OGG, CResourceObject_AudioData>
{
protected:
    OggReaderTest() : ReaderFileTest("sound.ogg") {}

};
} // namespace

TEST_F(OggReaderTest, MonoAndStereoDecodeToSixteenBitInterleavedPcm)
{
    const int frames = 3000;
    std::string log;
    auto mono = Read(EncodeOgg(1, 22050, frames), &log);
    ASSERT_TRUE(mono) << log;
    EXPECT_EQ(log, "");
    EXPECT_EQ(mono->GetNumChannels(), 1u);
    EXPECT_EQ(mono->GetSampleRate(), 22050.0f);
    EXPECT_EQ(mono->GetBytesPerSample(), 2u);
    EXPECT_EQ(mono->GetDataSize(), frames * 2u);

    auto stereo = Read(EncodeOgg(2, 44100, frames), &log);
    ASSERT_TRUE(stereo) << log;
    EXPECT_EQ(log, "");
    EXPECT_EQ(stereo->GetNumChannels(), 2u);
    EXPECT_EQ(stereo->GetSampleRate(), 44100.0f);
    ASSERT_EQ(stereo->GetDataSize(), frames * 4u);
    // Left carries the tone, right is (nearly) silent: frames interleave left, right, little-endian.
    long left = 0, right = 0;
    const unsigned char* pcm = stereo->GetAudioData();
    for (int i = 0; i < frames; ++i)
    {
        left += std::abs(static_cast<short>(pcm[4 * i] | (pcm[4 * i + 1] << 8)));
        right += std::abs(static_cast<short>(pcm[4 * i + 2] | (pcm[4 * i + 3] << 8)));
    }
    EXPECT_GT(left, 100 * (right + 1));
}

TEST_F(OggReaderTest, FilesThatAreNotVorbisHaveMoreChannelsOrClaimTooManySamplesGiveNothing)
{
    std::string log;
    EXPECT_FALSE(Read(std::vector<uint8_t>(100, 'x'), &log));
    EXPECT_EQ(log, "error opening ogg file " + std::to_string(OV_ENOTVORBIS) + "\n");
    EXPECT_FALSE(Read({}, &log));
    EXPECT_EQ(log.rfind("error opening ogg file -", 0), 0u) << log;

    EXPECT_FALSE(Read(EncodeOgg(3, 8000, 500), &log));
    EXPECT_NE(log.find("3 channels"), std::string::npos) << log;

    // A few kilobytes may claim millions of samples by the bytes alone; the absolute cap refuses them unallocated.
    const std::vector<uint8_t> claims = EncodeOgg(1, 8000, 600, CFileReader_OGG::MaxSamples);
    ASSERT_GT(4096ull * claims.size(), CFileReader_OGG::MaxSamples + 600ull);
    EXPECT_FALSE(Read(claims, &log));
    EXPECT_EQ(log, "ERROR: OGG - stream of 1 channels and " + std::to_string(CFileReader_OGG::MaxSamples + 600) +
                       " samples not read\n");
}

TEST_F(OggReaderTest, AStreamThatEndsBeforeItsClaimedLengthKeepsTheLengthAndEndsInSilence)
{
    // Small enough that the whole buffer comes from one allocation the sanitizer fills with garbage.
    const int frames = 600, extra = 1400;
    const std::vector<uint8_t> file = EncodeOgg(1, 8000, frames, extra);
    // What the stream really holds: the encoder's padding is no longer cut off by the last granule position.
    std::vector<uint8_t> copy = file;
    CByteStream stream(CByteStream::BS_Mode_ReadOnly, copy.data(), static_cast<unsigned int>(copy.size()));
    OggVorbis_File vorbis;
    ASSERT_EQ(ov_open_callbacks(&stream, &vorbis, nullptr, 0,
                                ov_callbacks{custom_read_func, custom_seek_func, nullptr, tell_func}),
              0);
    ASSERT_EQ(ov_pcm_total(&vorbis, -1), frames + extra);
    size_t held = 0;
    char chunk[4096];
    int section = 0;
    for (long got; (got = ov_read(&vorbis, chunk, sizeof(chunk), 0, 2, 1, &section)) > 0;)
        held += static_cast<size_t>(got);
    ov_clear(&vorbis);
    ASSERT_GE(held, frames * 2u);
    ASSERT_LT(held, (frames + extra) * 2u);

    std::string log;
    auto sound = Read(file, &log);
    ASSERT_TRUE(sound) << log;
    EXPECT_EQ(log, "ERROR: OGG - EOF\n");
    ASSERT_EQ(sound->GetDataSize(), (frames + extra) * 2u);
    const unsigned char* pcm = sound->GetAudioData();
    EXPECT_NE(std::vector<uint8_t>(pcm, pcm + held), std::vector<uint8_t>(held, 0));
    EXPECT_EQ(std::vector<uint8_t>(pcm + held, pcm + sound->GetDataSize()),
              std::vector<uint8_t>(sound->GetDataSize() - held, 0));
}

TEST(OggByteStream, SeeksClampToTheStreamAndReadsStopAtItsEnd)
{
    unsigned char data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    CByteStream stream(CByteStream::BS_Mode_ReadOnly, data, sizeof(data));
    EXPECT_EQ(custom_seek_func(&stream, 0, SEEK_END), 0);
    EXPECT_EQ(tell_func(&stream), 10);
    unsigned char out[4] = {};
    EXPECT_EQ(custom_read_func(out, 1, 4, &stream), 0u);
    custom_seek_func(&stream, -5, SEEK_SET);
    EXPECT_EQ(tell_func(&stream), 0);
    custom_seek_func(&stream, 3, SEEK_CUR);
    EXPECT_EQ(custom_read_func(out, 2, 2, &stream), 2u);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[3], 6);
    // Whole items only: 3 bytes are left, one item of 2 is read.
    EXPECT_EQ(custom_read_func(out, 2, 5, &stream), 1u);
    custom_seek_func(&stream, -20, SEEK_CUR);
    EXPECT_EQ(tell_func(&stream), 10);
    custom_seek_func(&stream, 4, SEEK_SET);
    custom_seek_func(&stream, 1, 99);
    EXPECT_EQ(tell_func(&stream), 4);
}
