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
    static SFuzzFileCase const Cases[] = {
        {ReadWriteReadFile<CFileReader_Material, CResourceObject_Material>, "fuzz/material.mat", "fuzz/written.mat"},
        {ReadWriteReadFile<CFileReader_Shader, CResourceObject_Shader>, "fuzz/shader.shd", "fuzz/written.shd"},
        {[](char const* path, char const* written) {
             ReadWriteRead<CFileReader_Flipbook, CResourceObject_FlipbookTexture>(
                 path, written, [](CFile const& file, CResourceObject_FlipbookTexture const& f) {
                     return CFileReader_Flipbook::WriteFile(file, &f);
                 });
         },
         "fuzz/book.flip", "fuzz/written.flip"},
    };
    return FuzzFileCases(data, size, Cases);
}
