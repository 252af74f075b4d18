#pragma once
// The "vcol" vertex-colour format: per sub-mesh slot, the colour chunks exactly as their buffers hold them.

#include "framework/io/FileReaders/FileReader.h"

class CResourceObject_SegmentedMeshColorData;

class CFileReader_MeshVertexColors : public CFileReader
{
public:
    CFileReader_MeshVertexColors();

    // A new CResourceObject_SegmentedMeshColorData with what the file holds up to its end; null when the file cannot
    // be opened, does not start with "VCOL" or has a colour format other than four floats (1) or four bytes (2).
    CResourceObject* ReadFile(const CFile& file) const override;
    // False without sub-meshes, when the first has no chunk, or when the file cannot be opened.
    static bool WriteFile(const CFile& file, const CResourceObject_SegmentedMeshColorData& data);
};
