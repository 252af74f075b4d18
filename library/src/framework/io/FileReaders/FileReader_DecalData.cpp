#include "framework/io/FileReaders/FileReader_DecalData.h"

#include "framework/graphics/ResourceObject_DecalData.h"

#include <cstdint>
#include <cstdio>

CFileReader_DecalData::CFileReader_DecalData()
{
    AddSupportedReadFormat("dcl");
    AddSupportedWriteFormat("dcl");
    AddOutputClass(Class_CResourceObject_DecalData);
}

CResourceObject* CFileReader_DecalData::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}

bool CFileReader_DecalData::WriteFile(const CFile& file, const CResourceObject_DecalData& data)
{
    file.ValidatePath();
    FILE* handle = std::fopen(file.GetFullPathName().c_str(), "wb");
    if (!handle)
        return false;
    const std::vector<CDecalInfo>& decals = data.GetDecals();
    const uint32_t header[3] = {16, 1, static_cast<uint32_t>(decals.size())};
    std::fwrite("DECA", 1, 4, handle);
    std::fwrite(header, sizeof(uint32_t), 3, handle);
    if (!decals.empty())
        std::fwrite(decals.data(), sizeof(CDecalInfo), decals.size(), handle);
    std::fclose(handle);
    return true;
}
