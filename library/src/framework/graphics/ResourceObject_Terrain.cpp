#include "framework/graphics/ResourceObject_Terrain.h"

#include "framework/io/FileReaders/FileReader_Terrain.h"

#include <algorithm>

CResourceObject_Terrain::CResourceObject_Terrain(const CString& resourceName, unsigned int width, unsigned int height)
    : CResourceObject(resourceName)
{
    // A grid without points keeps no sizes either, so nothing walks a side of billions of empty rows.
    if (width == 0 || height == 0 || static_cast<unsigned long long>(width) * height > MaxPoints)
        return;
    Width = width;
    Height = height;
    Slots.resize(static_cast<size_t>(width) * height * LayersPerPoint);
}

void CResourceObject_Terrain::SetMaterial(unsigned int n, CResourceObject_TerrainMaterial& material)
{
    if (Materials.size() <= n)
        Materials.resize(static_cast<size_t>(n) + 1);
    Materials[n] = &material;
    ++ChangeCount;
}

CResourceObject_TerrainMaterial* CResourceObject_Terrain::GetMaterial(unsigned int n) const
{
    return n < Materials.size() ? Materials[n].Get() : nullptr;
}

void CResourceObject_Terrain::SetMaterialWeightAtPosition(unsigned int x, unsigned int y, float weight,
                                                          unsigned int materialIndex)
{
    if (x >= Width || y >= Height)
        return;
    weight = weight > 0.0f ? std::min(weight, 1.0f) : 0.0f;
    SSlot* first = &Slots[FirstSlot(x, y)];
    SSlot* target = nullptr;
    for (unsigned int k = 0; k < LayersPerPoint && !target; ++k)
        if (first[k].Index == materialIndex)
            target = &first[k];
    if (!target)
    {
        target = first;
        for (unsigned int k = 1; k < LayersPerPoint; ++k)
            if (first[k].Weight < target->Weight)
                target = &first[k];
    }
    target->Index = materialIndex;
    target->Weight = weight;
    ++ChangeCount;
}

void CResourceObject_Terrain::NormaliseWeights()
{
    for (size_t point = 0; point < Slots.size(); point += LayersPerPoint)
    {
        float sum = 0.0f;
        for (unsigned int k = 0; k < LayersPerPoint; ++k)
            sum += Slots[point + k].Weight;
        if (sum > 0.0f)
            for (unsigned int k = 0; k < LayersPerPoint; ++k)
                Slots[point + k].Weight /= sum;
    }
    ++ChangeCount;
}

void CResourceObject_Terrain::GetMaterialsAtPosition(unsigned int x, unsigned int y, std::vector<unsigned int>& indices,
                                                     std::vector<float>& weights) const
{
    indices.clear();
    weights.clear();
    if (x >= Width || y >= Height)
        return;
    const SSlot* first = &Slots[FirstSlot(x, y)];
    for (unsigned int k = 0; k < LayersPerPoint; ++k)
    {
        indices.push_back(first[k].Index);
        weights.push_back(first[k].Weight);
    }
}

bool CResourceObject_Terrain::WriteToFile(const CFile& file) const
{
    return CFileReader_Terrain::WriteFile(file, *this);
}
