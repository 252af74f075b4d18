// The graphics resource files: materials (.mat), shaders (.shd) and flip-books (.flip). The first byte picks the
// reader (its value modulo 3); the rest is written to a file below the working folder, read, written back and read
// again, as the game and its tools would. A flip-book that was read also plays: one frame, then a long pause. Its
// pages may name "fuzz/page.tga", a texture registered for the read, so that frames exist without a second file.

#include "fuzz/FuzzTargets.h"
#include "fuzz/ReadWriteRead.h"

#include "framework/graphics/FlipBookMgr.h"
#include "framework/graphics/ResourceObject_FlipbookTexture.h"
#include "framework/graphics/ResourceObject_FlipbookTextureInstance.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/io/File.h"
#include "framework/io/FileReaders/FileReader_Flipbook.h"
#include "framework/io/FileReaders/FileReader_Material.h"
#include "framework/io/FileReaders/FileReader_Shader.h"

namespace
{
// Steps an instance of the flip-book as the frame manager would, then lets it go.
void PlayFlipbook(CResourceObject_FlipbookTexture& flipbook)
{
    CResourceObject_FlipbookTextureInstance* instance = flipbook.CreateInstance();
    CFlipBookMgr::Step(*instance, 1.0f / 60.0f);
    CFlipBookMgr::Step(*instance, 3600.0f);
    // The manager's entry reads null once the instance is gone and is dropped by its next update.
    delete instance;
    CResourceObject_FlipbookTextureInstance::FlipBookMgr.Update(0.0f);
}
} // namespace

int FuzzGraphicsFiles(uint8_t const* data, size_t size)
{
    static SFuzzFileCase const Cases[] = {
        {ReadWriteReadFile<CFileReader_Material, CResourceObject_Material>, "fuzz/material.mat", "fuzz/written.mat"},
        {ReadWriteReadFile<CFileReader_Shader, CResourceObject_Shader>, "fuzz/shader.shd", "fuzz/written.shd"},
        {[](char const* path, char const* written) {
             CSmartPointer<CResourceObject_Texture> page =
                 new CResourceObject_Texture(CResourceObject::GetResourceNameForFile(CFile("fuzz/page.tga")));
             CResourceObject::ResourceManager.RegisterResource(*page);
             ReadWriteRead<CFileReader_Flipbook, CResourceObject_FlipbookTexture>(
                 path, written, [](CFile const& file, CResourceObject_FlipbookTexture& f) {
                     PlayFlipbook(f);
                     return CFileReader_Flipbook::WriteFile(file, &f);
                 });
         },
         "fuzz/book.flip", "fuzz/written.flip"},
    };
    return FuzzFileCases(data, size, Cases);
}
