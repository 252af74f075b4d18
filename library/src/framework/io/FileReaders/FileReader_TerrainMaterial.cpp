/*
 * Ties the "tmat" format, for reading and writing, to the terrain material class, and leaves the
 * work in both directions to shared XML helpers.
 */
#include "framework/io/FileReaders/FileReader_TerrainMaterial.h"

#include "framework/graphics/ResourceObject_TerrainMaterial.h"

CFileReader_TerrainMaterial::CFileReader_TerrainMaterial()
{
    AddSupportedReadFormat("tmat");
    AddSupportedWriteFormat("tmat");
    AddOutputClass(Class_CResourceObject_TerrainMaterial);
}

CResourceObject* CFileReader_TerrainMaterial::ReadFile(const CFile& file) const
{
    // The two texts are halves of one warning: the first ends with an open quote and the second
    // begins by closing it.
    static const SXmlResourceFormat format = {"Warning: CFileReader_TerrainMaterial attempting to read '",
                                              "', which is not a valid terrain material file\n", nullptr, false};
    return ReadXmlResource<CResourceObject_TerrainMaterial>(file, format);
}

bool CFileReader_TerrainMaterial::WriteFile(const CFile& file, const CResourceObject_TerrainMaterial& resource)
{
    return WriteXmlClassObject(file, resource);
}
