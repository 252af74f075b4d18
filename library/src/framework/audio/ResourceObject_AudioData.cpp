#include "framework/audio/ResourceObject_AudioData.h"

#include "Platform/Platform_Blackberry/ClientAudioSystem.h"

CResourceObject_AudioData::~CResourceObject_AudioData()
{
    Invalidate();
    delete[] Data;
}

void CResourceObject_AudioData::SetAudioData(unsigned char* data, unsigned int size)
{
    if (data != Data)
        delete[] Data;
    Data = data;
    DataSize = size;
    // The client buffer still points at the old bytes: it must not be handed out again as it is.
    Valid = false;
}

void CResourceObject_AudioData::InitBuffer()
{
    if (!Data)
        return;
    if (ClientBuffer)
        CClientAudioSystem::DeleteAudioBuffer(*ClientBuffer);
    ClientBuffer = CClientAudioSystem::CreateAudioBuffer();
    CClientAudioSystem::Get()->InitBuffer(*ClientBuffer, Data, DataSize, BytesPerSample, SampleRate, NumChannels);
    Valid = true;
}

CAudioBufferHandle* CResourceObject_AudioData::GetClientBuffer()
{
    if (!Valid)
        InitBuffer();
    return Valid ? ClientBuffer : nullptr;
}

void CResourceObject_AudioData::Invalidate()
{
    if (ClientBuffer)
        CClientAudioSystem::DeleteAudioBuffer(*ClientBuffer);
    ClientBuffer = nullptr;
    Valid = false;
}

float CResourceObject_AudioData::GetSampleAsFloat(unsigned int channel, unsigned int frame) const
{
    if (!Data || (BytesPerSample != 1 && BytesPerSample != 2))
        return 0.0f;
    // Wide, so that a frame far past the end cannot wrap back into the data.
    const unsigned long long offset =
        static_cast<unsigned long long>(BytesPerSample) *
        (channel + static_cast<unsigned long long>(frame) * NumChannels);
    if (offset + BytesPerSample > DataSize)
        return 0.0f;
    if (BytesPerSample == 1)
        return Data[offset] / 128.0f - 1.0f;
    const short sample = static_cast<short>(Data[offset] | (Data[offset + 1] << 8));
    return sample / 32768.0f;
}
