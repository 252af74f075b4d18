/*
 * Moves shader sources between disk and a raw-data resource, whose own byte container does the
 * file access.
 */
#include "framework/io/FileReaders/FileReader_RawData.h"

#include "framework/core/ResourceObject_RawData.h"

CFileReader_RawData::CFileReader_RawData()
{
    AddSupportedReadFormat("glsl");
    AddOutputClass(Class_CResourceObject_RawData);
}

CResourceObject* CFileReader_RawData::ReadFile(const CFile& file) const
{
    // Made before the read because the bytes load straight into it, so a failed read has to delete
    // it.
    auto* data = new CResourceObject_RawData(CResourceObject::GetResourceNameForFile(file));
    if (data->Bytes.ReadFile(file))
        return data;
    delete data;
    return nullptr;
}

bool CFileReader_RawData::WriteFile(const CFile& file, const CResourceObject_RawData& data)
{
    return data.Bytes.WriteFile(file);
}
