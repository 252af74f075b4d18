#include "framework/io/FileReaders/FileReader_Terrain.h"

#include "framework/graphics/ResourceObject_Terrain.h"

CFileReader_Terrain::CFileReader_Terrain()
{
    AddSupportedReadFormat("ter");
    AddSupportedWriteFormat("ter");
    AddOutputClass(Class_CResourceObject_Terrain);
}

CResourceObject* CFileReader_Terrain::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}
