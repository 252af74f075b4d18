#pragma once
// RIFF WAVE files of 16-bit PCM built in code, for the streamed-music tests.

#include <cstdint>
#include <string>
#include <vector>

struct SWaveFile
{
    uint16_t FormatTag = 1;
    uint16_t Channels = 2;
    uint32_t SampleRate = 44100;
    uint16_t BitsPerSample = 16;
    // A chunk the reader must step over before the samples ("LIST"), of an odd length to show the padding.
    bool ExtraChunk = true;
    // Claimed size of the data chunk; 0 claims exactly the samples.
    uint32_t ClaimedDataSize = 0;
    std::vector<uint8_t> Samples;

    // Offset of the first sample in the file.
    size_t DataOffset() const { return 12 + 24 + (ExtraChunk ? 8 + 6 : 0) + 8; }

    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> out;
        auto text = [&out](const char* t) { out.insert(out.end(), t, t + 4); };
        auto u16 = [&out](uint32_t v) {
            out.push_back(static_cast<uint8_t>(v));
            out.push_back(static_cast<uint8_t>(v >> 8));
        };
        auto u32 = [&u16](uint32_t v) {
            u16(v & 0xFFFF);
            u16(v >> 16);
        };
        text("RIFF");
        u32(0);
        text("WAVE");
        text("fmt ");
        u32(16);
        u16(FormatTag);
        u16(Channels);
        u32(SampleRate);
        u32(SampleRate * Channels * BitsPerSample / 8);
        u16(Channels * BitsPerSample / 8);
        u16(BitsPerSample);
        if (ExtraChunk)
        {
            text("LIST");
            u32(5);
            text("INFO");
            out.push_back('x');
            out.push_back(0);
        }
        text("data");
        u32(ClaimedDataSize ? ClaimedDataSize : static_cast<uint32_t>(Samples.size()));
        out.insert(out.end(), Samples.begin(), Samples.end());
        const uint32_t riffSize = static_cast<uint32_t>(out.size() - 8);
        for (int i = 0; i < 4; ++i)
            out[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));
        return out;
    }
};

// Bytes that differ from their neighbours, so a copy from the wrong place shows.
inline std::vector<uint8_t> PatternBytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>((i * 7 + i / 251) & 0xFF);
    return bytes;
}
