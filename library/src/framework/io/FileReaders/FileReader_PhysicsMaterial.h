#pragma once
// Physics material files (.pmat): an XML root "object" whose "class" is a physics material.

#include "framework/io/FileReaders/FileReader.h"

class CResourceObject_PhysicsMaterial;

class CFileReader_PhysicsMaterial : public CFileReader
{
public:
    CFileReader_PhysicsMaterial();

    CResourceObject* ReadFile(const CFile& file) const override;
    static bool WriteFile(const CFile& file, const CResourceObject_PhysicsMaterial& resource);
};
