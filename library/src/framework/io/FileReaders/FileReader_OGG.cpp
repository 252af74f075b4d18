/*
 * Decodes a complete Ogg Vorbis file from memory into one block of 16-bit PCM. vorbisfile pulls
 * its bytes through the four callbacks, which all work on the CByteStream that ReadFile passes as
 * their source. ReadFile checks the claimed length and channels before it allocates, decodes until
 * the block is full or the stream gives out, and passes the block to a new audio resource. Once
 * the open has succeeded, every way out goes through ov_clear.
 */
#include "framework/io/FileReaders/FileReader_OGG.h"

#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/core/LogOutput.h"
#include "framework/io/ByteStream.h"
#include "framework/io/File.h"

#include <vorbis/vorbisfile.h>

#include <cstring>
#include <new>
#include <vector>

// vorbisfile reads the whole file from memory through these; the stream is released by the reader.
size_t custom_read_func(void* buffer, size_t size, size_t count, void* source)
{
    CByteStream* stream = static_cast<CByteStream*>(source);
    if (size == 0)
        return 0;
    // Only whole items are delivered, as with fread: with 10 bytes left and items of 4 bytes, 2
    // items are read. Dividing the remainder also avoids a product of size and count that could
    // overflow.
    const size_t left = stream->GetRemaining();
    const size_t items = count < left / size ? count : left / size;
    return stream->Read(buffer, static_cast<unsigned int>(items * size)) / size;
}

int custom_seek_func(void* source, ogg_int64_t offset, int whence)
{
    CByteStream* stream = static_cast<CByteStream*>(source);
    const long long size = stream->GetSize();
    long long position;
    switch (whence)
    {
    case SEEK_SET: position = offset < 0 ? 0 : offset; break;
    case SEEK_CUR: position = stream->GetPosition() + offset; break;
    case SEEK_END: position = size + offset; break;
    default: return 0;
    }
    // A target outside the data lands on the end: at position 10 of 100 bytes, an offset of -20
    // gives -10 and so 100. Only SEEK_SET turns a negative offset into 0.
    if (position < 0 || position > size)
        position = size;
    // Set directly: vorbisfile seeks to the very end to find the length, which SetPosition reports.
    stream->Position = static_cast<unsigned int>(position);
    return 0;
}

int close_func(void*)
{
    return 0;
}

long tell_func(void* source)
{
    return static_cast<long>(static_cast<CByteStream*>(source)->GetPosition());
}

CFileReader_OGG::CFileReader_OGG()
{
    AddSupportedReadFormat("ogg");
    AddOutputClass(Class_CResourceObject_AudioData);
}

CResourceObject* CFileReader_OGG::ReadFile(const CFile& file) const
{
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(file, bytes))
        return nullptr;
    CByteStream stream(CByteStream::BS_Mode_ReadOnly, bytes.data(), static_cast<unsigned int>(bytes.size()));
    const ov_callbacks callbacks = {custom_read_func, custom_seek_func, close_func, tell_func};
    OggVorbis_File vorbis;
    const int opened = ov_open_callbacks(&stream, &vorbis, nullptr, 0, callbacks);
    // vorbisfile cleans up after a failed open itself, so ov_clear is not called here.
    if (opened != 0)
    {
        CLogOutput::Printf("error opening ogg file %d", opened);
        return nullptr;
    }
    const vorbis_info* info = ov_info(&vorbis, -1);
    // With -1 this is the length of all logical streams together. Errors come back negative and
    // are caught below.
    const ogg_int64_t samples = ov_pcm_total(&vorbis, -1);
    const int channels = info ? info->channels : 0;
    const long rate = info ? info->rate : 0;
    // A packet gives at most 4096 samples a channel and takes at least one lacing byte, so a length beyond that is
    // not in the file.
    const unsigned long long held = 4096ull * bytes.size();
    // A file of 1000 bytes may claim 4096000 samples; from 2048 bytes upwards MaxSamples is the
    // lower bound.
    const unsigned long long limit = held < MaxSamples ? held : MaxSamples;
    if (samples < 0 || channels < 1 || channels > 2 || static_cast<unsigned long long>(samples) > limit ||
        static_cast<unsigned long long>(samples) * channels * 2 > 0xFFFFFFFFull)
    {
        CLogOutput::Printf("ERROR: OGG - stream of %d channels and %lld samples not read\n", channels,
                           static_cast<long long>(samples));
        ov_clear(&vorbis);
        return nullptr;
    }
    // One second of stereo at 48 kHz is 48000 * 2 * 2 = 192000 bytes.
    const unsigned int size = static_cast<unsigned int>(samples) * channels * 2;
    // An empty stream still gets one byte, so there is a real block to hand over.
    unsigned char* pcm = new (std::nothrow) unsigned char[size ? size : 1];
    if (!pcm)
    {
        ov_clear(&vorbis);
        return nullptr;
    }
    unsigned int filled = 0;
    int section = 0;
    while (filled < size)
    {
        // ov_read may return less than asked for, so each pass asks for what is left, capped
        // because the length parameter is an int.
        const unsigned int room = size - filled;
        const long got = ov_read(&vorbis, reinterpret_cast<char*>(pcm + filled),
                                 room > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(room), 0, 2, 1, &section);
        if (got > 0)
        {
            filled += static_cast<unsigned int>(got);
            continue;
        }
        // A hole is a gap in the data that decoding can get past. Nothing is added for it, so the
        // sound comes out shorter and the end is filled with silence.
        if (got == OV_HOLE)
        {
            CLogOutput::OutputString("ERROR: OGG - OV_HOLE");
            continue;
        }
        if (got == OV_EBADLINK)
            CLogOutput::OutputString("ERROR: OGG - OV_EBADLINK");
        else if (got == OV_EINVAL)
            CLogOutput::OutputString("ERROR: OGG - OV_EINVAL");
        else if (got == 0)
            CLogOutput::OutputString("ERROR: OGG - EOF");
        break;
    }
    ov_clear(&vorbis);
    // After an early stop the rest is silence, not stale memory.
    std::memset(pcm + filled, 0, size - filled);

    CResourceObject_AudioData* audio = new CResourceObject_AudioData(CResourceObject::GetResourceNameForFile(file));
    audio->SetSampleRate(static_cast<float>(rate));
    audio->SetBytesPerSample(2);
    audio->SetNumChannels(static_cast<unsigned int>(channels));
    // The block is not freed here after this call.
    audio->SetAudioData(pcm, size);
    return audio;
}
