#include "framework/io/FileReaders/FileReader_Heightmap.h"

#include "framework/graphics/ResourceObject_Heightmap.h"

CFileReader_Heightmap::CFileReader_Heightmap()
{
    AddSupportedReadFormat("hmp");
    AddSupportedWriteFormat("hmp");
    AddOutputClass(Class_CResourceObject_Heightmap);
}

CResourceObject* CFileReader_Heightmap::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}

bool CFileReader_Heightmap::WriteFile(const CFile& /*file*/, const CResourceObject_Heightmap& /*heightmap*/)
{
    return false;
}
