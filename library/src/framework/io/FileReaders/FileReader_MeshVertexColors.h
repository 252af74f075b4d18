#pragma once
// The "vcol" vertex-colour format: per sub-mesh slot, the colour chunks exactly as their buffers hold them. Reading
// comes with the format's own work.

#include "framework/io/FileReaders/FileReader.h"

class CResourceObject_SegmentedMeshColorData;

class CFileReader_MeshVertexColors : public CFileReader
{
public:
    CFileReader_MeshVertexColors();

    CResourceObject* ReadFile(const CFile& file) const override;
    // False without sub-meshes, when the first has no chunk, or when the file cannot be opened.
    static bool WriteFile(const CFile& file, const CResourceObject_SegmentedMeshColorData& data);
};
