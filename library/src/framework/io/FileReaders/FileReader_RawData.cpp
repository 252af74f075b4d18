#include "framework/io/FileReaders/FileReader_RawData.h"

#include "framework/core/ResourceObject_RawData.h"

CFileReader_RawData::CFileReader_RawData()
{
    AddSupportedReadFormat("glsl");
    AddOutputClass(Class_CResourceObject_RawData);
}

CResourceObject* CFileReader_RawData::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}
