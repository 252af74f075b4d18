#pragma once
// The "dcl" decal format: a 16-byte header ("DECA", header size, version, record count) and the 36-byte records.
// Reading comes with the format's own work.

#include "framework/io/FileReaders/FileReader.h"

class CResourceObject_DecalData;

class CFileReader_DecalData : public CFileReader
{
public:
    CFileReader_DecalData();

    CResourceObject* ReadFile(const CFile& file) const override;
    // True once the file was opened.
    static bool WriteFile(const CFile& file, const CResourceObject_DecalData& data);
};
