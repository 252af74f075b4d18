// Image, sound and font files: PNG, TGA, PVR, Ogg Vorbis and TrueType. The first byte picks the reader (its value
// modulo the count); the rest is written to a file below the working folder and read; images that read are written
// back and read again.

#include "fuzz/FuzzTargets.h"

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
void ReadOnly(char const* path)
{
    Reader reader;
    CSmartPointer<CResourceObject>(reader.ReadFile(CFile(path)));
}
} // namespace

int FuzzMediaFiles(uint8_t const* data, size_t size)
{
    if (size < 1)
        return 0;
    switch (data[0] % 5)
    {
    case 0:
        if (FuzzWriteFile("fuzz/image.png", data + 1, size - 1))
            ReadImage<CFileReader_PNG>("fuzz/image.png", "fuzz/written.png");
        break;
    case 1:
        if (FuzzWriteFile("fuzz/image.tga", data + 1, size - 1))
            ReadImage<CFileReader_TGA>("fuzz/image.tga", "fuzz/written.tga");
        break;
    case 2:
        if (FuzzWriteFile("fuzz/image.pvr", data + 1, size - 1))
            ReadOnly<CFileReader_PVR>("fuzz/image.pvr");
        break;
    case 3:
        if (FuzzWriteFile("fuzz/sound.ogg", data + 1, size - 1))
            ReadOnly<CFileReader_OGG>("fuzz/sound.ogg");
        break;
    default:
        if (FuzzWriteFile("fuzz/font.ttf", data + 1, size - 1))
            ReadOnly<CFileReader_TTF>("fuzz/font.ttf");
        break;
    }
    return 0;
}
