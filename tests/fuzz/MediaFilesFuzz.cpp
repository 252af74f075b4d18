// Image, sound and font files: PNG, TGA, PVR, Ogg Vorbis and TrueType. The first byte picks the reader (its value
// modulo the count); the rest is written to a file below the working folder and read; images that read are written
// back and read again.

#include "fuzz/FuzzTargets.h"
#include "fuzz/ReadWriteRead.h"

#include "framework/core/SharedObject.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/io/File.h"
#include "framework/io/FileReaders/FileReader_OGG.h"
#include "framework/io/FileReaders/FileReader_PNG.h"
#include "framework/io/FileReaders/FileReader_PVR.h"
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
} // namespace

int FuzzMediaFiles(uint8_t const* data, size_t size)
{
    static SFuzzFileCase const Cases[] = {
        {ReadImage<CFileReader_PNG>, "fuzz/image.png", "fuzz/written.png"},
        {ReadImage<CFileReader_TGA>, "fuzz/image.tga", "fuzz/written.tga"},
        {ReadOnly<CFileReader_PVR>, "fuzz/image.pvr", nullptr},
        {ReadOnly<CFileReader_OGG>, "fuzz/sound.ogg", nullptr},
        {ReadOnly<CFileReader_TTF>, "fuzz/font.ttf", nullptr},
    };
    return FuzzFileCases(data, size, Cases);
}
