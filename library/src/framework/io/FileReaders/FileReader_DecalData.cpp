#include "framework/io/FileReaders/FileReader_DecalData.h"

#include "framework/graphics/ResourceObject_DecalData.h"

CFileReader_DecalData::CFileReader_DecalData()
{
    AddSupportedReadFormat("dcl");
    AddSupportedWriteFormat("dcl");
    AddOutputClass(Class_CResourceObject_DecalData);
}

CResourceObject* CFileReader_DecalData::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}
