/*
 * Loads and saves decal records as a 16-byte header followed by the raw memory of a CDecalInfo
 * array. Both directions copy the records byte for byte, so a change to the layout of CDecalInfo
 * changes the file format too.
 */
#include "framework/io/FileReaders/FileReader_DecalData.h"

#include "framework/graphics/ResourceObject_DecalData.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

CFileReader_DecalData::CFileReader_DecalData()
{
    AddSupportedReadFormat("dcl");
    AddSupportedWriteFormat("dcl");
    AddOutputClass(Class_CResourceObject_DecalData);
}

CResourceObject* CFileReader_DecalData::ReadFile(const CFile& file) const
{
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(file, bytes))
        return nullptr;
    auto* data = new CResourceObject_DecalData(CResourceObject::GetResourceNameForFile(file));
    // Magic, header size and version are not checked; a file cut inside the header holds no records, and the count
    // is cut to the records the file holds.
    const size_t HeaderSize = 16;
    if (bytes.size() < HeaderSize)
        return data;
    uint32_t count = 0;
    // The count is the header's last four bytes, lowest first: 5, 1, 0, 0 gives 261.
    for (int i = 0; i < 4; ++i)
        count |= static_cast<uint32_t>(bytes[12 + i]) << (8 * i);
    // Division drops a partial record, so two and a half records yield 2.
    count = static_cast<uint32_t>(std::min<size_t>(count, (bytes.size() - HeaderSize) / sizeof(CDecalInfo)));
    // With no records, bytes may end at the header and &bytes[HeaderSize] would be out of range.
    if (count > 0)
    {
        std::vector<CDecalInfo>& decals = data->GetDecals();
        decals.resize(count);
        std::memcpy(static_cast<void*>(decals.data()), &bytes[HeaderSize], count * sizeof(CDecalInfo));
    }
    return data;
}

bool CFileReader_DecalData::WriteFile(const CFile& file, const CResourceObject_DecalData& data)
{
    const std::vector<CDecalInfo>& decals = data.GetDecals();
    // Header size, version and count; with the four letters before them they make the 16 bytes
    // ReadFile skips.
    const uint32_t header[3] = {16, 1, static_cast<uint32_t>(decals.size())};
    std::vector<unsigned char> bytes(4 + sizeof(header) + decals.size() * sizeof(CDecalInfo));
    std::memcpy(bytes.data(), "DECA", 4);
    std::memcpy(bytes.data() + 4, header, sizeof(header));
    if (!decals.empty())
        std::memcpy(bytes.data() + 4 + sizeof(header), decals.data(), decals.size() * sizeof(CDecalInfo));
    return WriteWholeFile(file, bytes.data(), bytes.size());
}
