#pragma once
// Shader sources (.glsl) are taken as opaque bytes: no decoding, no line-end conversion, no terminator.

#include "framework/io/FileReaders/FileReader.h"

class CResourceObject_RawData;

class CFileReader_RawData : public CFileReader
{
public:
    CFileReader_RawData();

    // A raw-data resource with the file's bytes (empty when they could not all be read); null when the file cannot
    // be opened.
    CResourceObject* ReadFile(const CFile& file) const override;

    // Puts the bytes back unchanged, creating missing folders; false when the file cannot be opened.
    static bool WriteFile(const CFile& file, const CResourceObject_RawData& data);
};
