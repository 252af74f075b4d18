/*
 * Turns the header of a RIFF WAVE file into a stream description. ReadFile opens the file,
 * ReadLayout walks its chunks and fills an SWaveLayout, and the byte range found there becomes the
 * start and end offsets of a CFileStreamInfo given to the new resource. Each check that fails
 * leaves a problem text instead of a result. The file is closed before that text is looked at, and
 * the resource is allocated only once no problem is left.
 */
#include "framework/io/FileReaders/FileReader_StreamingWAV.h"

#include "framework/audio/ResourceObject_StreamingAudioData.h"
#include "framework/core/LogOutput.h"
#include "framework/io/File.h"
#include "framework/io/FileStreamer.h"
#include "framework/io/PackageManager.h"

#include <cstring>

namespace
{
// Little-endian whatever the machine: the bytes 44 AC (hex) give 0xAC44, which is 44100.
unsigned int U16At(const unsigned char* bytes)
{
    return bytes[0] | (bytes[1] << 8);
}

unsigned int U32At(const unsigned char* bytes)
{
    // The top byte is made unsigned before its shift, because a byte of 0x80 or more moved up by
    // 24 would not fit a signed int.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<unsigned int>(bytes[3]) << 24);
}

// DataOffset counts from the start of the file, or of the packed entry. The 64-bit fields let a
// claimed size near 4 GB be added to a position without wrapping.
struct SWaveLayout
{
    bool HasFormat = false;
    unsigned int FormatTag = 0;
    unsigned int Channels = 0;
    unsigned int SampleRate = 0;
    unsigned int BitsPerSample = 0;
    bool HasData = false;
    unsigned long long DataOffset = 0;
    unsigned long long DataSize = 0;
};

// Walks the chunks after "RIFF", size, "WAVE" until both the format and the samples are found. The sizes are claims:
// the samples end where the file does at the latest.
bool ReadLayout(const CFile& file, unsigned long long fileSize, SWaveLayout& layout, const char*& problem)
{
    unsigned char header[12];
    if (file.Read(header, 1, 12) != 12 || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
    {
        problem = "not a RIFF WAVE file";
        return false;
    }
    unsigned long long position = 12;
    // The format and the samples may come in either order, and the walk stops as soon as both are
    // known.
    for (unsigned int chunk = 0; chunk < CFileReader_StreamingWAV::MaxChunks && !(layout.HasFormat && layout.HasData);
         ++chunk)
    {
        unsigned char chunkHeader[8];
        // Reading a chunk's header or format leaves the file somewhere inside that chunk, so each
        // round seeks to its own start.
        file.Seek(position);
        // Running out of file is not an error by itself: the check after the loop decides which
        // chunk is lacking.
        if (position + 8 > fileSize || file.Read(chunkHeader, 1, 8) != 8)
            break;
        const unsigned long long size = U32At(chunkHeader + 4);
        const unsigned long long body = position + 8;
        if (std::memcmp(chunkHeader, "fmt ", 4) == 0 && !layout.HasFormat)
        {
            unsigned char format[16];
            // The first 16 bytes hold all that is needed; a longer format chunk is accepted and
            // its rest skipped through its size.
            if (size < 16 || file.Read(format, 1, 16) != 16)
            {
                problem = "a format chunk too short";
                return false;
            }
            layout.HasFormat = true;
            layout.FormatTag = U16At(format);
            layout.Channels = U16At(format + 2);
            layout.SampleRate = U32At(format + 4);
            layout.BitsPerSample = U16At(format + 14);
        }
        else if (std::memcmp(chunkHeader, "data", 4) == 0 && !layout.HasData)
        {
            layout.HasData = true;
            layout.DataOffset = body;
            // With 1000 bytes of file, a body at 44 and a claimed size of 2000, 956 bytes remain.
            // The subtraction cannot wrap, as the chunk header was found to end within the file.
            layout.DataSize = body + size <= fileSize ? size : fileSize - body;
        }
        // Chunks are padded to an even length.
        position = body + size + (size & 1);
    }
    if (!layout.HasFormat || !layout.HasData)
    {
        problem = layout.HasFormat ? "no data chunk" : "no format chunk";
        return false;
    }
    if (layout.FormatTag != 1 || layout.BitsPerSample != 16)
    {
        problem = "samples that are not 16-bit PCM";
        return false;
    }
    // ReadFile divides by a frame size made from this count, so zero must be refused here.
    if (layout.Channels < 1 || layout.Channels > 2)
    {
        problem = "a channel count other than 1 or 2";
        return false;
    }
    if (layout.SampleRate < CFileReader_StreamingWAV::MinSampleRate ||
        layout.SampleRate > CFileReader_StreamingWAV::MaxSampleRate)
    {
        problem = "a sample rate outside 1000 to 48000 Hz";
        return false;
    }
    return true;
}
} // namespace

CFileReader_StreamingWAV::CFileReader_StreamingWAV()
{
    AddSupportedReadFormat("swav");
    AddOutputClass(Class_CResourceObject_StreamingAudioData);
}

CResourceObject* CFileReader_StreamingWAV::ReadFile(const CFile& path) const
{
    const CFile file(path);
    if (!file.Open(nullptr, CFile::OpenMode_ReadBinary))
    {
        CLogOutput::Printf("ERROR: streamed music '%s' could not be opened\n", path.GetFullPathName().c_str());
        return nullptr;
    }
    // The streamer reads the file with a C stream of its own: a packed file is streamed from its package, at the
    // entry's offset, which works only for bytes stored as they are in a package on disk.
    const CPackagedFileData* packed = file.GetPackagedData();
    const char* problem = nullptr;
    SWaveLayout layout;
    unsigned long long base = 0;
    if (packed && (packed->IsCompressed() || !packed->PackageFile || packed->PackageFile->IsHeldInMemory()))
        problem = "a packed entry that is compressed or held in memory";
    else
    {
        base = packed ? packed->Offset : 0;
        if (ReadLayout(file, file.GetFileSize(), layout, problem))
        {
            // Whole frames only, and positions a stream description can hold.
            const unsigned int frameBytes = 2 * layout.Channels;
            // A stereo frame takes 4 bytes, so 957 bytes of samples become 956.
            layout.DataSize -= layout.DataSize % frameBytes;
            if (base + layout.DataOffset + layout.DataSize > 0xFFFFFFFFull)
                problem = "samples beyond the first 4 GB of its file";
        }
    }
    file.Close();
    if (problem)
    {
        CLogOutput::Printf("ERROR: streamed music '%s' not read: %s\n", path.GetFullPathName().c_str(), problem);
        return nullptr;
    }

    auto* info = new CFileStreamInfo;
    info->File = path;
    info->ReadMinBlockSize = 2 * layout.Channels;
    // The sum was checked against 32 bits above, so neither cast loses anything. The end offset is
    // one past the last sample byte.
    info->StartOffset = static_cast<unsigned int>(base + layout.DataOffset);
    info->EndOffset = static_cast<unsigned int>(base + layout.DataOffset + layout.DataSize);
    auto* music = new CResourceObject_StreamingAudioData(CResourceObject::GetResourceNameForFile(path));
    music->SetSampleRate(static_cast<float>(layout.SampleRate));
    music->SetBytesPerSample(2);
    music->SetNumChannels(layout.Channels);
    music->SetStreamInfo(info);
    return music;
}
