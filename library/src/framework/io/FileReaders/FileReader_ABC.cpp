#include "framework/io/FileReaders/FileReader_ABC.h"

#include "framework/graphics/ResourceObject_Font.h"

CFileReader_ABC::CFileReader_ABC()
{
    AddSupportedReadFormat("abc");
    AddOutputClass(Class_CResourceObject_Font);
}

CResourceObject* CFileReader_ABC::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}
