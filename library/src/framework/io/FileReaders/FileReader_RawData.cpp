#include "framework/io/FileReaders/FileReader_RawData.h"

#include "framework/core/ResourceObject_RawData.h"

#include <climits>
#include <cstring>

CFileReader_RawData::CFileReader_RawData()
{
    AddSupportedReadFormat("glsl");
    AddOutputClass(Class_CResourceObject_RawData);
}

CResourceObject* CFileReader_RawData::ReadFile(const CFile& file) const
{
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(file, bytes) || bytes.size() > static_cast<size_t>(INT_MAX))
        return nullptr;
    CResourceObject_RawData* data = new CResourceObject_RawData(CResourceObject::GetResourceNameForFile(file));
    char* text = nullptr;
    if (!bytes.empty())
    {
        text = new char[bytes.size()];
        std::memcpy(text, bytes.data(), bytes.size());
    }
    data->SetText(text, static_cast<int>(bytes.size()));
    return data;
}
