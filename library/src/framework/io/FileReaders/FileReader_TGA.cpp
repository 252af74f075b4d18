#include "framework/io/FileReaders/FileReader_TGA.h"

#include "framework/graphics/ResourceObject_Texture.h"

CFileReader_TGA::CFileReader_TGA()
{
    AddSupportedReadFormat("tga");
    AddSupportedWriteFormat("tga");
    AddOutputClass(Class_CResourceObject_Texture);
}

CResourceObject* CFileReader_TGA::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}
