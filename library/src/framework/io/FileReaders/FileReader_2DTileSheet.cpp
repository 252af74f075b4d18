#include "framework/io/FileReaders/FileReader_2DTileSheet.h"

#include "framework/components/ResourceObject_2DTileSheet.h"

CFileReader_2DTileSheet::CFileReader_2DTileSheet()
{
    AddSupportedReadFormat("tlsh");
    AddSupportedWriteFormat("tlsh");
    AddOutputClass(Class_CResourceObject_2DTileSheet);
}

CResourceObject* CFileReader_2DTileSheet::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}

bool CFileReader_2DTileSheet::WriteFile(const CFile& /*file*/, const CResourceObject_2DTileSheet& /*sheet*/)
{
    return false;
}
