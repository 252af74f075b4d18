#include "framework/graphics/MeshUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
C3DVector UnitOrZero(const C3DVector& v)
{
    const float lengthSquared = v | v;
    return lengthSquared < 1e-8f ? C3DVector::ZeroVector : v / std::sqrt(lengthSquared);
}

// Float to int without the undefined conversion of values out of range (NaN gives 0).
int ToInt(float value)
{
    if (!(value == value))
        return 0;
    if (value <= static_cast<float>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (value >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}
} // namespace

void CMeshUtil::GenerateNormals(const std::vector<C3DVector>& positions, const std::vector<unsigned>& indices,
                                std::vector<C3DVector>& normals)
{
    const size_t triangles = indices.size() / 3;
    normals.resize(triangles * 3);
    std::vector<C3DVector> sums(positions.size());
    const auto position = [&](unsigned index) { return index < positions.size() ? positions[index] : C3DVector(); };
    for (size_t t = 0; t < triangles; ++t)
    {
        const unsigned* corner = &indices[3 * t];
        const C3DVector a = position(corner[0]);
        const C3DVector e1 = UnitOrZero(position(corner[1]) - a);
        const C3DVector e2 = UnitOrZero(position(corner[2]) - a);
        const C3DVector face = e1 ^ e2;
        for (int k = 0; k < 3; ++k)
        {
            if (corner[k] < sums.size())
                sums[corner[k]] += face;
        }
    }
    for (size_t c = 0; c < triangles * 3; ++c)
        normals[c] = indices[c] < sums.size() ? UnitOrZero(sums[indices[c]]) : C3DVector::ZeroVector;
}

unsigned CMeshUtil::TriangulatePolygon(const std::vector<unsigned>& polygon, std::vector<unsigned>& triangles)
{
    if (polygon.size() < 3)
        return 0;
    for (size_t i = 1; i + 1 < polygon.size(); ++i)
    {
        triangles.push_back(polygon[0]);
        triangles.push_back(polygon[i]);
        triangles.push_back(polygon[i + 1]);
    }
    return static_cast<unsigned>(polygon.size() - 2);
}

void CMeshUtil::MergeDuplicateVertices(const std::vector<C3DVector>& positions, const std::vector<unsigned>& indices,
                                       std::vector<C3DVector>& mergedPositions, std::vector<unsigned>& mergedIndices,
                                       const std::vector<C3DVector>* normals, std::vector<C3DVector>* mergedNormals)
{
    mergedIndices.resize(indices.size());
    for (size_t i = 0; i < indices.size(); ++i)
    {
        const unsigned index = indices[i];
        const C3DVector p = index < positions.size() ? positions[index] : C3DVector();
        const C3DVector normal = normals ? normals->at(index) : C3DVector(1, 0, 0);
        const auto found = std::find_if(mergedPositions.begin(), mergedPositions.end(), [&](const C3DVector& m) {
            return std::fabs(m.X - p.X) < 1e-6f && std::fabs(m.Y - p.Y) < 1e-6f && std::fabs(m.Z - p.Z) < 1e-6f;
        });
        if (found != mergedPositions.end())
        {
            mergedIndices[i] = static_cast<unsigned>(found - mergedPositions.begin());
            continue;
        }
        mergedIndices[i] = static_cast<unsigned>(mergedPositions.size());
        mergedPositions.push_back(p);
        if (mergedNormals)
            mergedNormals->push_back(normal);
    }
}

void CMeshUtil::GetTriangleScanlines(unsigned width, unsigned height, const C2DVector& c0, const C2DVector& c1,
                                     const C2DVector& c2, std::vector<CScanlineSpan>& spans)
{
    C2DVector corners[3] = {c0, c1, c2};
    std::stable_sort(corners, corners + 3, CompareUV);
    const C2DVector& top = corners[0];
    const C2DVector& middle = corners[1];
    const C2DVector& bottom = corners[2];
    const float h = static_cast<float>(height);
    const float w = static_cast<float>(width);
    const int r0 = ToInt(std::floor(h * top.Y));
    const int rm = ToInt(std::floor(h * middle.Y));
    const int r2 = ToInt(std::floor(h * bottom.Y));
    // Rows r0 < r2 imply the long edge has height; each part only runs over rows where its edge has height too.
    for (long long row = r0; row < r2; ++row)
    {
        const float down = static_cast<float>(row - r0);
        const float xa = top.X + (bottom.X - top.X) / (bottom.Y - top.Y) * down / h;
        float xb;
        if (row < rm)
            xb = top.X + (middle.X - top.X) / (middle.Y - top.Y) * down / h;
        else
            xb = middle.X + (bottom.X - middle.X) / (bottom.Y - middle.Y) * static_cast<float>(row - rm) / h;
        spans.emplace_back(ToInt(std::floor(w * std::min(xa, xb))), ToInt(std::ceil(w * std::max(xa, xb))),
                           static_cast<int>(row));
    }
}
