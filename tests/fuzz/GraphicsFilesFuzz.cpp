// The graphics resource files: materials (.mat), shaders (.shd) and flip-books (.flip). The first byte picks the
// reader (its value modulo 3); the rest is written to a file below the working folder, read, written back and read
// again, as the game and its tools would.

#include "fuzz/FuzzTargets.h"
#include "fuzz/ReadWriteRead.h"

#include "framework/graphics/ResourceObject_FlipbookTexture.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/io/File.h"
#include "framework/io/FileReaders/FileReader_Flipbook.h"
#include "framework/io/FileReaders/FileReader_Material.h"
#include "framework/io/FileReaders/FileReader_Shader.h"

int FuzzGraphicsFiles(uint8_t const* data, size_t size)
{
    if (size < 1)
        return 0;
    switch (data[0] % 3)
    {
    case 0:
        if (FuzzWriteFile("fuzz/material.mat", data + 1, size - 1))
            ReadWriteRead<CFileReader_Material, CResourceObject_Material>(
                "fuzz/material.mat", "fuzz/written.mat", [](CFile const& file, CResourceObject_Material const& m) {
                    return CFileReader_Material::WriteFile(file, m);
                });
        break;
    case 1:
        if (FuzzWriteFile("fuzz/shader.shd", data + 1, size - 1))
            ReadWriteRead<CFileReader_Shader, CResourceObject_Shader>(
                "fuzz/shader.shd", "fuzz/written.shd", [](CFile const& file, CResourceObject_Shader const& s) {
                    return CFileReader_Shader::WriteFile(file, s);
                });
        break;
    default:
        if (FuzzWriteFile("fuzz/book.flip", data + 1, size - 1))
            ReadWriteRead<CFileReader_Flipbook, CResourceObject_FlipbookTexture>(
                "fuzz/book.flip", "fuzz/written.flip", [](CFile const& file, CResourceObject_FlipbookTexture const& f) {
                    return CFileReader_Flipbook::WriteFile(file, &f);
                });
        break;
    }
    return 0;
}
