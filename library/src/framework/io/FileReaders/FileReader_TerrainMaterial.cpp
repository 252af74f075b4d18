#include "framework/io/FileReaders/FileReader_TerrainMaterial.h"

#include "framework/graphics/ResourceObject_TerrainMaterial.h"

CFileReader_TerrainMaterial::CFileReader_TerrainMaterial()
{
    AddSupportedReadFormat("tmat");
    AddSupportedWriteFormat("tmat");
    AddOutputClass(Class_CResourceObject_TerrainMaterial);
}

CResourceObject* CFileReader_TerrainMaterial::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}
