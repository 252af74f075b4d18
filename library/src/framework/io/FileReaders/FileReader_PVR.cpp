#include "framework/io/FileReaders/FileReader_PVR.h"

#include "framework/graphics/ResourceObject_Texture.h"

CFileReader_PVR::CFileReader_PVR()
{
    AddSupportedReadFormat("pvr");
    AddOutputClass(Class_CResourceObject_Texture);
}

CResourceObject* CFileReader_PVR::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}
