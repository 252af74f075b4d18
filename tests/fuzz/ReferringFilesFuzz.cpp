// Files whose reading loads other files through the resource manager: bitmap fonts (.abc, with a small page image
// beside them) and dynamic texture descriptions (.dtex). The first byte picks the reader (its value modulo 2); the rest
// is written to a file below the working folder and read.

#include "fuzz/FuzzTargets.h"

#include "framework/core/SharedObject.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/io/File.h"
#include "framework/io/FileReaders/FileReader_ABC.h"
#include "framework/io/FileReaders/FileReader_DynamicTexture.h"
#include "framework/io/FileReaders/FileReader_TGA.h"

int FuzzReferringFiles(uint8_t const* data, size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] % 2 == 0)
    {
        CResourceObject_Texture page(CString("page"), 4, 4, PF_RGBA8888);
        page.ResetImage(CColor(1.0f, 1.0f, 1.0f, 1.0f));
        if (FuzzWriteFile("fuzz/font.abc", data + 1, size - 1) &&
            CFileReader_TGA::WriteFile(CFile("fuzz/font.tga"), page))
        {
            CFileReader_ABC reader;
            CSmartPointer<CResourceObject>(reader.ReadFile(CFile("fuzz/font.abc")));
        }
    }
    else if (FuzzWriteFile("fuzz/canvas.dtex", data + 1, size - 1))
    {
        CFileReader_DynamicTexture reader;
        CSmartPointer<CResourceObject>(reader.ReadFile(CFile("fuzz/canvas.dtex")));
    }
    return 0;
}
