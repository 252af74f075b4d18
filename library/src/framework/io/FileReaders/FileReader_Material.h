#pragma once
// Reads and writes "mat" files: an XML object whose class is a material (or a subclass such as the UI material).

#include "framework/io/FileReaders/FileReader.h"

class CResourceObject_Material;

class CFileReader_Material : public CFileReader
{
public:
    CFileReader_Material();

    CResourceObject* ReadFile(const CFile& file) const override;
    static bool WriteFile(const CFile& file, const CResourceObject_Material& material);
};
