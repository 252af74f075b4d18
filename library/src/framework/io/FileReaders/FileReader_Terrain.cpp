#include "framework/io/FileReaders/FileReader_Terrain.h"

#include "framework/graphics/ResourceObject_Terrain.h"
#include "framework/io/ByteStream.h"

#include <algorithm>
#include <vector>

CFileReader_Terrain::CFileReader_Terrain()
{
    AddSupportedReadFormat("ter");
    AddSupportedWriteFormat("ter");
    AddOutputClass(Class_CResourceObject_Terrain);
}

CResourceObject* CFileReader_Terrain::ReadFile(const CFile& file) const
{
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(file, bytes))
        return nullptr;
    CByteStream stream(CByteStream::BS_Mode_ReadOnly, bytes.data(), static_cast<unsigned int>(bytes.size()));
    // Neither magic nor version is checked. What the data does not hold stays 0: a truncated file gives a small or
    // empty terrain.
    unsigned char magic[4] = {};
    stream.Read(magic, 4);
    unsigned int version = 0, width = 0, height = 0, layers = 0, materials = 0;
    stream >> version >> width >> height >> layers >> materials;
    std::vector<CString> paths;
    // Every path takes at least its 2-byte terminator.
    for (unsigned int i = 0; i < materials && stream.GetRemaining() >= 2; ++i)
    {
        CString path;
        stream.ReadString(path, true, 0);
        paths.push_back(path);
    }
    const unsigned long long heldPoints = layers ? (bytes.size() - stream.GetPosition()) / (5ull * layers) : 0;
    if (!GridFitsItsFile(file, width, height, heldPoints) ||
        static_cast<unsigned long long>(width) * height > CResourceObject_Terrain::MaxPoints)
        return nullptr;
    auto* terrain = new CResourceObject_Terrain(CResourceObject::GetResourceNameForFile(file), width, height);
    for (unsigned int i = 0; i < paths.size(); ++i)
    {
        CString& path = paths[i];
        if (!path.empty() && path[0] == '/')
            path = path.substr(1);
        if (path.empty())
            continue;
        auto* material = static_cast<CResourceObject_TerrainMaterial*>(
            CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_TerrainMaterial, true));
        if (material)
            terrain->SetMaterial(i, *material);
    }
    // Entries are read while the data lasts, rows first, then columns, then the entries of a point.
    const size_t start = stream.GetPosition();
    const unsigned long long declared = static_cast<unsigned long long>(width) * height * layers;
    const size_t entries = static_cast<size_t>(std::min<unsigned long long>(declared, (bytes.size() - start) / 5));
    for (size_t e = 0; e < entries; ++e)
    {
        const unsigned char* entry = &bytes[start + e * 5];
        const unsigned char weight = entry[4];
        if (weight == 0)
            continue;
        const unsigned int index =
            entry[0] | (entry[1] << 8) | (entry[2] << 16) | (static_cast<unsigned int>(entry[3]) << 24);
        const size_t point = e / layers;
        terrain->SetMaterialWeightAtPosition(static_cast<unsigned int>(point % width),
                                             static_cast<unsigned int>(point / width),
                                             static_cast<float>(weight / 255.0), index);
    }
    terrain->NormaliseWeights();
    return terrain;
}

bool CFileReader_Terrain::WriteFile(const CFile& file, const CResourceObject_Terrain& terrain)
{
    CByteStream stream(CByteStream::BS_Mode_WriteOnly, nullptr, 0);
    stream.WriteString("TERR", 4);
    const unsigned int layers = terrain.GetLayersPerPoint();
    stream << 1u << terrain.GetWidth() << terrain.GetHeight() << layers << terrain.GetNumMaterials();
    for (unsigned int i = 0; i < terrain.GetNumMaterials(); ++i)
    {
        // An empty slot is written as an empty path, which reads back as an empty slot.
        const CResourceObject_TerrainMaterial* material = terrain.GetMaterial(i);
        stream.WriteString(material ? material->GetFileSource().GetRelativePathName(false) : CString(), true, true);
    }
    std::vector<unsigned int> indices;
    std::vector<float> weights;
    // The stream grows by a little at a time: room for every entry is made at once, and a row goes in with one write.
    const size_t rowBytes = static_cast<size_t>(terrain.GetWidth()) * layers * 5;
    stream.PreallocateForWrite(static_cast<unsigned int>(rowBytes * terrain.GetHeight()));
    std::vector<unsigned char> row(rowBytes);
    for (unsigned int y = 0; y < terrain.GetHeight(); ++y)
    {
        unsigned char* entry = row.data();
        for (unsigned int x = 0; x < terrain.GetWidth(); ++x)
        {
            terrain.GetMaterialsAtPosition(x, y, indices, weights);
            for (unsigned int k = 0; k < layers; ++k, entry += 5)
            {
                for (int b = 0; b < 4; ++b)
                    entry[b] = static_cast<unsigned char>(indices[k] >> (8 * b));
                // Truncated, not rounded: 0.5 is written as 127.
                entry[4] = static_cast<unsigned char>(static_cast<unsigned int>(255.0 * weights[k]));
            }
        }
        stream.Write(row.data(), static_cast<unsigned int>(row.size()));
    }
    // Only what was written: the room made beforehand may be larger.
    return WriteWholeFile(file, stream.GetWriteData(), stream.GetPosition());
}
