/*
 * Edits and reads the material weights of a terrain grid whose points are stored row by row. Calls
 * that take a position reach their point through PointAt, which gives null outside the grid, and
 * leave the slot work to the point. Points store positions in Materials instead of pointers, so
 * replacing a list entry changes what they show without touching them. Edits that alter what is
 * drawn raise ChangeCount, and a reader notices them by comparing it with the value it last saw.
 */
#include "framework/graphics/ResourceObject_Terrain.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/io/FileReaders/FileReader_Terrain.h"

#include <algorithm>
#include <cmath>

namespace
{
// NaN fails the comparison and gives 0, as negatives do; 1.7 gives 1.
float Clamp01(float weight)
{
    return weight > 0.0f ? std::min(weight, 1.0f) : 0.0f;
}

// GetColor returns a reference, so its answer for positions outside the grid has to outlive the
// call.
const CColor OutsideColor(0.0f, 0.0f, 0.0f, 0.0f);
} // namespace

// [SECTION] Points

float CResourceObject_Terrain::CTerrainPoint::GetMaterialWeight(unsigned int materialIndex) const
{
    for (size_t k = 0; k < MaterialIndices.size(); ++k)
        if (MaterialIndices[k] == materialIndex)
            return Weights[k];
    return 0.0f;
}

unsigned int CResourceObject_Terrain::CTerrainPoint::GetStrongestMaterial() const
{
    // Starts below the 0..1 range, so a slot of weight 0 can still win. The strict comparison
    // keeps the first of equal slots.
    float best = -1.0f;
    size_t strongest = 0;
    for (size_t k = 0; k < MaterialIndices.size(); ++k)
        if (Weights[k] > best)
        {
            best = Weights[k];
            strongest = k;
        }
    return MaterialIndices.empty() ? 0u : MaterialIndices[strongest];
}

void CResourceObject_Terrain::CTerrainPoint::SetMaterialWeight(unsigned int materialIndex, float weight, bool normalise)
{
    const size_t slots = MaterialIndices.size();
    if (slots == 0)
        return;
    // The value slots stands for "not found"; the loop stops at the first match.
    size_t slot = slots;
    for (size_t k = 0; k < slots && slot == slots; ++k)
        if (MaterialIndices[k] == materialIndex)
            slot = k;
    if (slot == slots)
    {
        // The lightest slot gives way; weights of 2 or more never count as light.
        slot = 0;
        float lightest = 2.0f;
        for (size_t k = 0; k < slots; ++k)
            if (Weights[k] < lightest)
            {
                lightest = Weights[k];
                slot = k;
            }
        // The material that held this slot is dropped with its weight. On a point with one slot,
        // setting a second material therefore replaces the first.
        MaterialIndices[slot] = materialIndex;
    }
    Weights[slot] = weight;
    if (!normalise)
        return;
    // Summed before scaling, since the factor needs the old total. With weight 0.6 and others of
    // 0.2 and 0.6, the factor is 0.4 / 0.8 = 0.5, which leaves 0.1 and 0.3 and a sum of 1.
    float others = 0.0f;
    for (size_t k = 0; k < slots; ++k)
        if (MaterialIndices[k] != materialIndex)
            others += Weights[k];
    // When the others sum to 0 there are no proportions to keep and the division would fail, so
    // they stay as they are. A single slot set to 0.5 then totals 0.5 and reaches the warning
    // below.
    if (others > 0.0f)
        for (size_t k = 0; k < slots; ++k)
            if (MaterialIndices[k] != materialIndex)
                Weights[k] *= (1.0f - weight) / others;
    float total_weight = 0.0f;
    for (size_t k = 0; k < slots; ++k)
        total_weight += Weights[k];
    RQWarning(std::fabs(total_weight - 1.f) < 0.001f, "fabs(total_weight-1.f)<0.001f",
              "library/src/framework/graphics/ResourceObject_Terrain", 295, "Assert!");
}

void CResourceObject_Terrain::CTerrainPoint::NormaliseWeights()
{
    float sum = 0.0f;
    for (float weight : Weights)
        sum += weight;
    // Weights that sum to 0 are left alone to avoid dividing by zero. Weights of 0.5 and 1.5
    // become 0.25 and 0.75.
    if (sum > 0.0f)
        for (float& weight : Weights)
            weight /= sum;
}

// [SECTION] The grid

CResourceObject_Terrain::CResourceObject_Terrain(const CString& resourceName, unsigned int width, unsigned int height)
    : CResourceObject(resourceName)
{
    // A grid without points keeps no sizes either, so nothing walks a side of billions of empty rows.
    if (!SizeAllowed(width, height))
        return;
    Width = width;
    Height = height;
    Points.resize(static_cast<size_t>(width) * height);
}

void CResourceObject_Terrain::SetMaterialWeightAtPosition(unsigned int x, unsigned int y, float weight,
                                                          unsigned int materialIndex)
{
    CTerrainPoint* point = PointAt(x, y);
    if (!point)
        return;
    // The other slots keep their weights, so a caller can set several materials in turn and call
    // NormaliseWeights once at the end.
    point->SetMaterialWeight(materialIndex, Clamp01(weight), false);
    ++ChangeCount;
}

void CResourceObject_Terrain::ApplyMaterialAtPosition(unsigned int x, unsigned int y, float weight,
                                                      CResourceObject_TerrainMaterial& material)
{
    // Looked up before the material, so a position outside the grid doesn't add the material to
    // the list.
    CTerrainPoint* point = PointAt(x, y);
    if (!point)
        return;
    int index = GetMaterialIndex(material);
    if (index < 0)
        index = AddMaterial(material);
    point->SetMaterialWeight(static_cast<unsigned int>(index), Clamp01(weight), true);
    ++ChangeCount;
}

void CResourceObject_Terrain::FillMaterial(float weight, CResourceObject_TerrainMaterial& material)
{
    // The first point appends an unlisted material and the later ones find it. A 4 x 3 grid raises
    // ChangeCount by 12; an empty grid appends nothing.
    for (unsigned int y = 0; y < Height; ++y)
        for (unsigned int x = 0; x < Width; ++x)
            ApplyMaterialAtPosition(x, y, weight, material);
}

void CResourceObject_Terrain::NormaliseWeights()
{
    for (CTerrainPoint& point : Points)
        point.NormaliseWeights();
    ++ChangeCount;
}

float CResourceObject_Terrain::GetValue(unsigned int materialIndex, unsigned int x, unsigned int y) const
{
    const CTerrainPoint* point = PointAt(x, y);
    return point ? point->GetMaterialWeight(materialIndex) : 0.0f;
}

float CResourceObject_Terrain::GetValue(const CResourceObject_TerrainMaterial& material, unsigned int x,
                                        unsigned int y) const
{
    const int index = GetMaterialIndex(material);
    return index < 0 ? 0.0f : GetValue(static_cast<unsigned int>(index), x, y);
}

float CResourceObject_Terrain::GetInterpolatedValue(unsigned int materialIndex, float x, float y) const
{
    // Negative and unordered (NaN) positions read the first row or column; the truncation stays defined.
    const float heldX = x > 0.0f ? std::min(x, 4294967040.0f) : 0.0f;
    // 4294967040 is the largest float below 2^32. Casting a larger value to a 32-bit unsigned
    // integer would be undefined.
    const float heldY = y > 0.0f ? std::min(y, 4294967040.0f) : 0.0f;
    const unsigned int ix = static_cast<unsigned int>(heldX);
    const unsigned int iy = static_cast<unsigned int>(heldY);
    // The last column covers positions up to Width, not beyond. With Width 4, x = 3.5 reads column
    // 3 on both sides, while x = 4 returns 0.
    if (ix >= Width || iy >= Height)
        return 0.0f;
    // Taken from the original position: a negative x leaves a negative fraction and NaN stays NaN,
    // and both clamp to 0, so only the first column counts.
    const float tx = Clamp01(x - std::trunc(x));
    const float ty = Clamp01(y - std::trunc(y));
    const unsigned int ix1 = ix + 1 >= Width ? Width - 1 : ix + 1;
    const unsigned int iy1 = iy + 1 >= Height ? Height - 1 : iy + 1;
    const float w00 = GetValue(materialIndex, ix, iy);
    const float w10 = GetValue(materialIndex, ix1, iy);
    const float w01 = GetValue(materialIndex, ix, iy1);
    const float w11 = GetValue(materialIndex, ix1, iy1);
    // Blends along x in both rows, then along y. With w00 = 0, the other three 1, tx = 0.25 and ty
    // = 0.5, top is 0.25, bottom is 1 and the result is 0.625.
    const float top = w00 + (w10 - w00) * tx;
    const float bottom = w01 + (w11 - w01) * tx;
    return top + (bottom - top) * ty;
}

CResourceObject_TerrainMaterial* CResourceObject_Terrain::GetStrongestMaterial(unsigned int x, unsigned int y) const
{
    const CTerrainPoint* point = PointAt(x, y);
    return point ? GetMaterial(point->GetStrongestMaterial()) : nullptr;
}

void CResourceObject_Terrain::GetMaterialsAtPosition(unsigned int x, unsigned int y, std::vector<unsigned int>& indices,
                                                     std::vector<float>& weights) const
{
    // Cleared before the lookup, so vectors reused from one position to the next don't keep the
    // previous point's slots.
    indices.clear();
    weights.clear();
    if (const CTerrainPoint* point = PointAt(x, y))
    {
        indices = point->MaterialIndices;
        weights = point->Weights;
    }
}

void CResourceObject_Terrain::SetColor(unsigned int x, unsigned int y, const CColor& color)
{
    CTerrainPoint* point = PointAt(x, y);
    if (!point)
        return;
    point->Color = color;
    ++ChangeCount;
}

// For a position inside the grid the reference points into Points, so it must not be kept across
// Resize, which replaces that storage.
const CColor& CResourceObject_Terrain::GetColor(unsigned int x, unsigned int y) const
{
    const CTerrainPoint* point = PointAt(x, y);
    return point ? point->Color : OutsideColor;
}

// [SECTION] Materials

int CResourceObject_Terrain::GetMaterialIndex(const CResourceObject_TerrainMaterial& material) const
{
    for (size_t i = 0; i < Materials.size(); ++i)
        if (Materials[i].Get() == &material)
            return static_cast<int>(i);
    return -1;
}

CResourceObject_TerrainMaterial* CResourceObject_Terrain::GetMaterial(unsigned int index) const
{
    return index < Materials.size() ? Materials[index].Get() : nullptr;
}

int CResourceObject_Terrain::AddMaterial(CResourceObject_TerrainMaterial& material)
{
    // Appending leaves the indices already stored in points valid.
    Materials.emplace_back(&material);
    return static_cast<int>(Materials.size()) - 1;
}

void CResourceObject_Terrain::SetMaterial(unsigned int index, CResourceObject_TerrainMaterial& material)
{
    // The addition is done in size_t, so the highest index doesn't wrap to a size of 0.
    if (Materials.size() <= index)
        Materials.resize(static_cast<size_t>(index) + 1);
    Materials[index] = &material;
    ++ChangeCount;
}

// [SECTION] Size and file

void CResourceObject_Terrain::Resize(unsigned int width, unsigned int height)
{
    if (!SizeAllowed(width, height))
        width = height = 0;
    std::vector<CTerrainPoint> points(static_cast<size_t>(width) * height);
    const unsigned int keptWidth = std::min(width, Width);
    const unsigned int keptHeight = std::min(height, Height);
    // Indices are recomputed because the row length changes: going from width 4 to 6, point (1, 2)
    // moves from index 9 to index 13.
    for (unsigned int y = 0; y < keptHeight; ++y)
        for (unsigned int x = 0; x < keptWidth; ++x)
            points[static_cast<size_t>(y) * width + x] = std::move(Points[static_cast<size_t>(y) * Width + x]);
    // The old points, moved from by now, go away with the local vector. Width and Height have to
    // follow, since PointAt computes its index from them.
    Points.swap(points);
    Width = width;
    Height = height;
    ++ChangeCount;
}

bool CResourceObject_Terrain::WriteToFile(const CFile& file) const
{
    return CFileReader_Terrain::WriteFile(file, *this);
}
