#include "framework/io/FileReaders/FileReader_PathData.h"

#include "framework/AI/pathfinding/ResourceObject_PathData.h"

CFileReader_PathData::CFileReader_PathData()
{
    AddSupportedReadFormat("pth");
    AddSupportedWriteFormat("pth");
    AddOutputClass(Class_CResourceObject_PathData);
}

CResourceObject* CFileReader_PathData::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}
