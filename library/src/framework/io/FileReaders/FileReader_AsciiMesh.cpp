#include "framework/io/FileReaders/FileReader_AsciiMesh.h"

#include "framework/graphics/ResourceObject_RawSegmentedMesh.h"

CFileReader_AsciiMesh::CFileReader_AsciiMesh()
{
    AddSupportedReadFormat("amsh");
    AddSupportedWriteFormat("amsh");
    AddOutputClass(Class_CResourceObject_RawSegmentedMesh);
}

CResourceObject* CFileReader_AsciiMesh::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}
