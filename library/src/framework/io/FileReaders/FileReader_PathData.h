#pragma once
// The "pth" path data format: "PATH", version, the covered box, (from version 2) entity radius and maximum edge
// length, the nodes, each node's edges and the boundary edges.

#include "framework/io/FileReaders/FileReader.h"

class CResourceObject_PathData;

class CFileReader_PathData : public CFileReader
{
public:
    CFileReader_PathData();

    CResourceObject* ReadFile(const CFile& file) const override;
    using CFileReader::WriteFile;
    // Always version 2. True when the whole file was written.
    static bool WriteFile(const CFile& file, const CResourceObject_PathData& data);
};
