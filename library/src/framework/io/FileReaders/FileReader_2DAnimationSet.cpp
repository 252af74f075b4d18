#include "framework/io/FileReaders/FileReader_2DAnimationSet.h"

#include "framework/graphics/2DAnimation/ResourceObject_2DAnimationSet.h"

CFileReader_2DAnimationSet::CFileReader_2DAnimationSet()
{
    AddSupportedReadFormat("an2d");
    AddSupportedWriteFormat("an2d");
    AddOutputClass(Class_CResourceObject_2DAnimationSet);
}

CResourceObject* CFileReader_2DAnimationSet::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}
