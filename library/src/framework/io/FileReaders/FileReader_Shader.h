#pragma once
// Reads and writes "shd" files: an XML object whose class is a shader resource.

#include "framework/io/FileReaders/FileReader.h"

class CResourceObject_Shader;

class CFileReader_Shader : public CFileReader
{
public:
    CFileReader_Shader();

    // Null when the file does not parse or its class is no shader.
    CResourceObject* ReadFile(const CFile& file) const override;
    static bool WriteFile(const CFile& file, const CResourceObject_Shader& shader);
};
