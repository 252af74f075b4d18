#include "framework/io/FileReaders/FileReader_PNG.h"

#include "framework/graphics/ResourceObject_Texture.h"

CFileReader_PNG::CFileReader_PNG()
{
    AddSupportedReadFormat("png");
    AddSupportedWriteFormat("png");
    AddOutputClass(Class_CResourceObject_Texture);
}

CResourceObject* CFileReader_PNG::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}
