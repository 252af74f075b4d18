#pragma once
// The "amsh" text mesh format: a skeleton of named bones, then sub-meshes with positions, normals, bone weights and
// texture-coordinate sets, each with its own index lists. Reading comes with the format's own work.

#include "framework/io/FileReaders/FileReader.h"

class CResourceObject_RawSegmentedMesh;

class CFileReader_AsciiMesh : public CFileReader
{
public:
    CFileReader_AsciiMesh();

    CResourceObject* ReadFile(const CFile& file) const override;
    // A raw segmented mesh as a text mesh file; false for any other resource.
    bool WriteFile(CResourceObject* resource, const CFile& file) const override;
    // True when the whole file was written.
    static bool WriteFile(const CFile& file, const CResourceObject_RawSegmentedMesh& mesh);
};
