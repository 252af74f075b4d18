#include "framework/io/FileReaders/FileReader_OBJ.h"

#include "framework/graphics/ResourceObject_RawSegmentedMesh.h"

CFileReader_OBJ::CFileReader_OBJ()
{
    AddSupportedReadFormat("obj");
    AddSupportedWriteFormat("obj");
    AddOutputClass(Class_CResourceObject_RawSegmentedMesh);
}

CResourceObject* CFileReader_OBJ::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}
