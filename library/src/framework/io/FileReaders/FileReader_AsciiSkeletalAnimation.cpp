#include "framework/io/FileReaders/FileReader_AsciiSkeletalAnimation.h"

#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"

CFileReader_AsciiSkeletalAnimation::CFileReader_AsciiSkeletalAnimation()
{
    AddSupportedReadFormat("ana");
    AddSupportedWriteFormat("ana");
    AddOutputClass(Class_CResourceObject_AnimationSet);
}

CResourceObject* CFileReader_AsciiSkeletalAnimation::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}
