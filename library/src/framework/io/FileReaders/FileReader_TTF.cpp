#include "framework/io/FileReaders/FileReader_TTF.h"

#include "framework/graphics/ResourceObject_ScalableFont.h"

CFileReader_TTF::CFileReader_TTF()
{
    AddSupportedReadFormat("ttf");
    AddOutputClass(Class_CResourceObject_ScalableFont);
}

CResourceObject* CFileReader_TTF::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}
