#include "framework/graphics/ResourceObject_TerrainMaterial.h"

#include "framework/io/FileReaders/FileReader_TerrainMaterial.h"

bool CResourceObject_TerrainMaterial::WriteToFile(const CFile& file) const
{
    return CFileReader_TerrainMaterial::WriteFile(file, *this);
}
