#include "framework/io/FileReaders/FileReader_MeshVertexColors.h"

#include "framework/graphics/ResourceObject_SegmentedMeshColorData.h"

CFileReader_MeshVertexColors::CFileReader_MeshVertexColors()
{
    AddSupportedReadFormat("vcol");
    AddSupportedWriteFormat("vcol");
    AddOutputClass(Class_CResourceObject_SegmentedMeshColorData);
}

CResourceObject* CFileReader_MeshVertexColors::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}
