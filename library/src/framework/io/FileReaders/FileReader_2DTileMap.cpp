#include "framework/io/FileReaders/FileReader_2DTileMap.h"

#include "framework/components/ResourceObject_2DTileMap.h"

CFileReader_2DTileMap::CFileReader_2DTileMap()
{
    AddSupportedReadFormat("tlmp");
    AddSupportedWriteFormat("tlmp");
    AddOutputClass(Class_CResourceObject_2DTileMap);
}

CResourceObject* CFileReader_2DTileMap::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}

bool CFileReader_2DTileMap::WriteFile(const CFile& /*file*/, const CResourceObject_2DTileMap& /*map*/)
{
    return false;
}
