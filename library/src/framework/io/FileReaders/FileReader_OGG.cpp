#include "framework/io/FileReaders/FileReader_OGG.h"

#include "framework/audio/ResourceObject_AudioData.h"

CFileReader_OGG::CFileReader_OGG()
{
    AddSupportedReadFormat("ogg");
    AddOutputClass(Class_CResourceObject_AudioData);
}

CResourceObject* CFileReader_OGG::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}
