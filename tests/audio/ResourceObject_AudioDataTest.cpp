// Sound data held whole: samples read as floats within the data only, the debug text gives format and length, and
// the client buffer that voices play is made on first use, follows new data and is given back. The platform audio
// client (and its sound thread, on SDL's dummy driver) is made for the client buffer.

#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "framework/audio/AudioBufferHandle.h"
#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/audio/ResourceObject_StreamingAudioData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
unsigned char* Copy(const std::vector<unsigned char>& bytes)
{
    auto* data = new unsigned char[bytes.size()];
    std::memcpy(data, bytes.data(), bytes.size());
    return data;
}

std::vector<CString> DebugText(const CResourceObject_AudioDataBase& data)
{
    std::vector<CString> lines;
    data.GetDebugText(lines);
    return lines;
}

class ThreadAudioDataClientBuffer : public testing::Test
{
protected:
    void TearDown() override
    {
        Data = nullptr;
        CClientAudioSystem::Destroy();
    }

    CSmartPointer<CResourceObject_AudioData> Data{new CResourceObject_AudioData(CString("tone"))};
};
} // namespace

TEST(ResourceObject_AudioData, SamplesReadAsFloatsOnlyWhollyInsideTheData)
{
    CResourceObject_AudioData eight(CString("eight"));
    eight.SetAudioData(Copy({0, 128, 255}), 3);
    eight.SetBytesPerSample(1);
    eight.SetNumChannels(1);

    CResourceObject_AudioData sixteen(CString("sixteen"));
    // Stereo frames (-32768, 16384) and (32767, 1), then one stray byte.
    sixteen.SetAudioData(Copy({0x00, 0x80, 0x00, 0x40, 0xFF, 0x7F, 0x01, 0x00, 0x12}), 9);
    sixteen.SetBytesPerSample(2);
    sixteen.SetNumChannels(2);

    struct Case
    {
        const CResourceObject_AudioData* Data;
        unsigned int Channel;
        unsigned int Frame;
        float Expected;
    };
    const Case cases[] = {
        {&eight, 0, 0, -1.0f},
        {&eight, 0, 1, 0.0f},
        {&eight, 0, 2, 0.9921875f},
        {&eight, 0, 3, 0.0f},
        {&sixteen, 0, 0, -1.0f},
        {&sixteen, 1, 0, 0.5f},
        {&sixteen, 0, 1, 32767.0f / 32768.0f},
        {&sixteen, 1, 1, 1.0f / 32768.0f},
        // The stray byte is half a sample; far frames must not wrap back into the data.
        {&sixteen, 0, 2, 0.0f},
        {&sixteen, 0, 0x80000000u, 0.0f},
        {&sixteen, 0xFFFFFFFFu, 0xFFFFFFFFu, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Data->GetSampleAsFloat(c.Channel, c.Frame), c.Expected) << c.Data->GetResourceName().c_str()
                                                                            << " " << c.Channel << "," << c.Frame;

    // Widths other than 1 and 2 bytes, no data, and the base class read nothing.
    sixteen.SetBytesPerSample(3);
    EXPECT_EQ(sixteen.GetSampleAsFloat(0, 0), 0.0f);
    CResourceObject_AudioData empty(CString("empty"));
    empty.SetBytesPerSample(2);
    empty.SetNumChannels(1);
    EXPECT_EQ(empty.GetSampleAsFloat(0, 0), 0.0f);
    CResourceObject_AudioDataBase base(CString("base"));
    EXPECT_EQ(base.GetSampleAsFloat(0, 0), 0.0f);
    EXPECT_FALSE(base.IsValid());
}

TEST(ResourceObject_AudioData, DebugTextGivesTheFormatAndTheLengthInSeconds)
{
    CResourceObject_AudioData second(CString("second"));
    second.SetAudioData(new unsigned char[176400](), 176400);
    second.SetBytesPerSample(2);
    second.SetNumChannels(2);
    second.SetSampleRate(44100.0f);
    const std::vector<CString> lines = DebugText(second);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], CString("Name: second"));
    EXPECT_EQ(lines[2], CString("44100.00Hz 16bit Stereo "));
    EXPECT_EQ(lines[3], CString("Length: 1.000000 (seconds)"));

    // A resource made by name starts unnamed and without a format: no length rather than an endless one.
    CResourceObject_StreamingAudioData unnamed(CString::EmptyString);
    EXPECT_EQ(unnamed.GetResourceName(), CString("UnnamedResource"));
    const std::vector<CString> empty = DebugText(unnamed);
    ASSERT_EQ(empty.size(), 4u);
    EXPECT_EQ(empty[2], CString("0.00Hz 0bit Mono "));
    EXPECT_EQ(empty[3], CString("Length: 0.000000 (seconds)"));
}

TEST_F(ThreadAudioDataClientBuffer, IsMadeAtFirstUseRebuiltAfterInvalidateAndNullWithoutData)
{
    EXPECT_EQ(Data->GetClientBuffer(), nullptr);
    EXPECT_FALSE(Data->IsValid());

    Data->SetAudioData(new unsigned char[8](), 8);
    Data->SetBytesPerSample(2);
    Data->SetNumChannels(2);
    Data->SetSampleRate(22050.5f);
    EXPECT_FALSE(Data->IsValid());
    CAudioBufferHandle* first = Data->GetClientBuffer();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Data->IsValid());
    EXPECT_EQ(first, Data->GetClientBuffer());
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(first->Data), Data->GetAudioData());
    EXPECT_EQ(first->Size, 8u);
    EXPECT_EQ(first->SampleRate, 22050u);
    EXPECT_EQ(first->Channels, 2u);

    Data->Invalidate();
    EXPECT_FALSE(Data->IsValid());
    CAudioBufferHandle* second = Data->GetClientBuffer();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(Data->IsValid());

    // New data is described by the next client buffer, never by the one over the freed bytes.
    Data->SetAudioData(new unsigned char[4](), 4);
    CAudioBufferHandle* third = Data->GetClientBuffer();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(third->Data), Data->GetAudioData());
    EXPECT_EQ(third->Size, 4u);

    // A rate no unsigned holds is clamped, not converted out of range.
    Data->SetSampleRate(1e20f);
    Data->Invalidate();
    EXPECT_EQ(Data->GetClientBuffer()->SampleRate, 4294967040u);
}
