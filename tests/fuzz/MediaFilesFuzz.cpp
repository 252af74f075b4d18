// Image, sound and font files: PNG, TGA, PVR, Ogg Vorbis, TrueType and streamed WAVE music (streamed through a file
// streamer as it would play). The first byte picks the reader (its value
// modulo the count); the rest is written to a file below the working folder and read; images that read are written
// back and read again.

#include "fuzz/FuzzTargets.h"
#include "fuzz/ReadWriteRead.h"

#include "framework/audio/ResourceObject_StreamingAudioData.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/io/File.h"
#include "framework/io/FileStreamer.h"
#include "framework/io/FileReaders/FileReader_OGG.h"
#include "framework/io/FileReaders/FileReader_PNG.h"
#include "framework/io/FileReaders/FileReader_PVR.h"
#include "framework/io/FileReaders/FileReader_StreamingWAV.h"
#include "framework/io/FileReaders/FileReader_TGA.h"
#include "framework/io/FileReaders/FileReader_TTF.h"

namespace
{
template <class Reader>
void ReadImage(char const* path, char const* written)
{
    Reader reader;
    CSmartPointer<CResourceObject> read(reader.ReadFile(CFile(path)));
    if (auto* texture = dynamic_cast<CResourceObject_Texture*>(read.Get()))
    {
        if (Reader::WriteFile(CFile(written), *texture))
            CSmartPointer<CResourceObject>(reader.ReadFile(CFile(written)));
    }
}

template <class Reader>
void ReadOnly(char const* path, char const*)
{
    Reader reader;
    CSmartPointer<CResourceObject>(reader.ReadFile(CFile(path)));
}
// The header read, then the samples it describes streamed through a ring as a playing source takes them.
void ReadAndStream(char const* path, char const*)
{
    CFileReader_StreamingWAV reader;
    CSmartPointer<CResourceObject> read(reader.ReadFile(CFile(path)));
    auto* music = dynamic_cast<CResourceObject_StreamingAudioData*>(read.Get());
    if (!music || !music->GetStreamInfo())
        return;
    CFileStreamInfo info = *music->GetStreamInfo();
    CFileStreamer streamer(info, CResourceObject_StreamingAudioData::StreamRingSize);
    static unsigned char taken[CResourceObject_StreamingAudioData::StreamRingSize];
    for (int pass = 0; pass < 8 && !streamer.IsFinished(); ++pass)
    {
        streamer.Update();
        streamer.GetData(taken, sizeof(taken));
    }
}
} // namespace

int FuzzMediaFiles(uint8_t const* data, size_t size)
{
    static SFuzzFileCase const Cases[] = {
        {ReadImage<CFileReader_PNG>, "fuzz/image.png", "fuzz/written.png"},
        {ReadImage<CFileReader_TGA>, "fuzz/image.tga", "fuzz/written.tga"},
        {ReadOnly<CFileReader_PVR>, "fuzz/image.pvr", nullptr},
        {ReadOnly<CFileReader_OGG>, "fuzz/sound.ogg", nullptr},
        {ReadOnly<CFileReader_TTF>, "fuzz/font.ttf", nullptr},
        {ReadAndStream, "fuzz/music.swav", nullptr},
    };
    return FuzzFileCases(data, size, Cases);
}
