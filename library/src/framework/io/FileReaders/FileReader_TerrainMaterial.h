#pragma once
// Terrain material files (.tmat): an XML root "object" whose "class" is a terrain material.

#include "framework/io/FileReaders/FileReader.h"

class CResourceObject_TerrainMaterial;

class CFileReader_TerrainMaterial : public CFileReader
{
public:
    CFileReader_TerrainMaterial();

    CResourceObject* ReadFile(const CFile& file) const override;
    static bool WriteFile(const CFile& file, const CResourceObject_TerrainMaterial& resource);
};
