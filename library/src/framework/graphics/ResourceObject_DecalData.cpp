/*
 * Adds the decal count after the base class's own debug lines and leaves the writing of a decal
 * file to CFileReader_DecalData.
 */
#include "framework/graphics/ResourceObject_DecalData.h"

#include "framework/io/FileReaders/FileReader_DecalData.h"

void CResourceObject_DecalData::GetDebugText(std::vector<CString>& lines) const
{
    CResourceObject::GetDebugText(lines);
    lines.push_back(CString::Printf("Decals: %d", static_cast<int>(Decals.size())));
}

bool CResourceObject_DecalData::WriteToFile(const CFile& file) const
{
    return CFileReader_DecalData::WriteFile(file, *this);
}
