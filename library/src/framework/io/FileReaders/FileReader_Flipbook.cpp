#include "framework/io/FileReaders/FileReader_Flipbook.h"

#include "framework/graphics/ResourceObject_FlipbookTexture.h"

CFileReader_Flipbook::CFileReader_Flipbook()
{
    AddSupportedReadFormat("flip");
    AddOutputClass(Class_CResourceObject_FlipbookTexture);
}

CResourceObject* CFileReader_Flipbook::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}
