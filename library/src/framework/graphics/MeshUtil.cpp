/*
 * Builds and reshapes triangle geometry held as positions plus three consecutive indices per
 * triangle. The functions keep no state between calls, except that a sphere stays registered with
 * the resource manager and is shared by name. Normals and texture coordinates come out as one
 * value per triangle corner, while merging goes the other way and lets corners share a vertex.
 */
#include "framework/graphics/MeshUtil.h"

#include "Platform/opengles/RenderReport.h"
#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "framework/math/Box.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Vectors shorter than 0.0001 count as zero, which avoids dividing by a vanishing length;
// degenerate edges then add nothing to a normal.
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
    // The largest int becomes 2147483648 as a float, which int cannot hold, so equality has to be
    // caught here too.
    if (value >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}
} // namespace

// Adds each triangle's face normal to the sums of its three positions, then gives every corner its
// position's sum at unit length. Smoothing goes by index, so equal points under different indices
// do not blend. Indices left over after the last whole triangle are ignored, and an index past the
// positions gets a zero normal.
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
        // The edges have unit length, so a triangle's weight is the sine of its angle at the first
        // corner and not its area: 1 for a right angle, 0.5 for 30 degrees.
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

// Fans out from the first corner, which suits convex polygons, and appends to the list: 4, 7, 9, 2
// adds 4, 7, 9 and 4, 9, 2 and returns 2.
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

// Searches the kept vertices from the start for each index, so large meshes are slow.
// mergedPositions is appended to, and what it already holds can be matched, while mergedIndices is
// overwritten. Only position decides a match: the first normal is kept and later ones are dropped.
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
    // Everything below needs the corners in rising Y.
    std::stable_sort(corners, corners + 3, CompareUV);
    const C2DVector& top = corners[0];
    const C2DVector& middle = corners[1];
    const C2DVector& bottom = corners[2];
    const float h = static_cast<float>(height);
    const float w = static_cast<float>(width);
    // Rows run from r0 up to but not including r2. With width and height 4 and corners (0, 0), (1,
    // 0) and (0, 1), r0 and rm are 0 and r2 is 4, and the spans are 0 to 4, 0 to 3, 0 to 2 and 0
    // to 1.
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
        // Rounded outwards, so partly covered columns are included. Nothing is clipped: corners
        // outside 0 to 1 give columns and rows outside the grid.
        spans.emplace_back(ToInt(std::floor(w * std::min(xa, xb))), ToInt(std::ceil(w * std::max(xa, xb))),
                           static_cast<int>(row));
    }
}

unsigned CMeshUtil::PartitionMesh(const CResourceObject_RawTriangleMesh& /*mesh*/, float /*cellSize*/)
{
    return 0;
}

CTriangle CMeshUtil::GetTriangleFromMesh(const CResourceObject_RawTriangleMesh& mesh, unsigned triangle)
{
    if (triangle >= mesh.GetNumTriangles())
        return CTriangle();
    return CTriangle(mesh.GetCornerPosition(3 * triangle), mesh.GetCornerPosition(3 * triangle + 1),
                     mesh.GetCornerPosition(3 * triangle + 2));
}

// Lays triangles out in an n by n grid over the unit square, all scaled by one factor so that
// their relative sizes survive. Four triangles make n 2 and cells of 0.5; if the largest extent is
// 2, the scale is 0.25 and the cell of triangle 3 starts at (0.5, 0.5).
void CMeshUtil::GenerateTextureCoordinates(CResourceObject_RawTriangleMesh& mesh, unsigned set)
{
    if (!RENDER_CHECK(set < mesh.UVSets.size() && set < mesh.UVIndexSets.size(),
                      "(set < UVSets.size()) && (set < UVIndexSets.size())"))
        return;
    const unsigned triangles = mesh.GetNumTriangles();
    std::vector<CTriangle> flat(triangles);
    std::vector<C2DBox> boxes(triangles);
    float widest = 0.0f;
    float tallest = 0.0f;
    for (unsigned t = 0; t < triangles; ++t)
    {
        flat[t] = GetTriangleFromMesh(mesh, t).ReOrient(C3DVector(1, 0, 0), C3DVector(0, 1, 0));
        for (const C3DVector& p : flat[t].Points)
            boxes[t] += C2DVector(p.X, p.Y);
        widest = std::max(widest, boxes[t].Size.X);
        tallest = std::max(tallest, boxes[t].Size.Y);
    }
    std::vector<C2DVector>& coordinates = mesh.UVSets[set];
    std::vector<unsigned>& indices = mesh.UVIndexSets[set];
    coordinates.resize(3 * static_cast<size_t>(triangles));
    indices.resize(3 * static_cast<size_t>(triangles));
    // Each corner has its own coordinate, so neighbouring triangles share none and can lie in
    // separate cells.
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<unsigned>(i);
    const unsigned n = static_cast<unsigned>(std::sqrt(static_cast<float>(triangles)));
    if (n == 0)
        return;
    const float cell = 1.0f / static_cast<float>(n);
    const float largest = std::max(widest, tallest);
    // Triangles that all flatten to points have no size to scale: their corners stay at the cell corner (0, 0).
    const float scale = largest > 0.0f ? cell / largest : 0.0f;
    for (unsigned row = 0; row < n; ++row)
        for (unsigned column = 0; column < n; ++column)
        {
            const unsigned k = row * n + column;
            for (unsigned j = 0; j < 3; ++j)
            {
                const C3DVector& p = flat[k].Points[j];
                coordinates[3 * k + j] =
                    largest > 0.0f ? C2DVector(static_cast<float>(column) * cell + scale * (p.X - boxes[k].Min.X),
                                               static_cast<float>(row) * cell + scale * (p.Y - boxes[k].Min.Y))
                                   : C2DVector();
            }
        }
}

// A mesh already registered under the name is returned as it is, whatever radius and count are
// asked for. Otherwise count + 1 rings of count points run from pole to pole: a count of 8 gives
// 72 positions and 128 triangles, a count of 0 or less gives none.
CResourceObject_RawTriangleMesh* CMeshUtil::GenerateSphereMesh(const CString& name, float radius, int count)
{
    CResourceManager& manager = CResourceObject::ResourceManager;
    if (CResourceObject* existing = manager.GetRegisteredResource(name, Class_CResourceObject_RawTriangleMesh))
        return static_cast<CResourceObject_RawTriangleMesh*>(existing);
    auto* mesh = new CResourceObject_RawTriangleMesh(name);
    manager.RegisterResource(*mesh);
    const unsigned segments = count > 0 ? static_cast<unsigned>(count) : 0;
    std::vector<C3DVector> positions;
    std::vector<C2DVector> coordinates;
    for (unsigned c = 0; c <= segments && segments > 0; ++c)
        for (unsigned j = 0; j < segments; ++j)
        {
            const float yaw = 2.0f * PI * static_cast<float>(j) / static_cast<float>(segments);
            const float pitch = PI * static_cast<float>(c) / static_cast<float>(segments) - PI / 2.0f;
            positions.push_back(CEulerRotation(yaw, pitch, 0.0f).ForwardVector() * radius);
            coordinates.emplace_back(static_cast<float>(j) / static_cast<float>(segments),
                                     static_cast<float>(c) / static_cast<float>(segments));
        }
    std::vector<unsigned> indices;
    for (unsigned c = 0; c < segments; ++c)
    {
        const unsigned s = c * segments;
        const unsigned e = (c + 1) * segments;
        for (unsigned j = 0; j < segments; ++j)
        {
            // Wraps the last column round to the first: with 8 segments, c = 1 and j = 7, the
            // triangles are 15, 8, 23 and 16, 23, 8.
            const unsigned next = (j + 1) % segments;
            indices.insert(indices.end(), {s + j, s + next, e + j, e + next, e + j, s + next});
        }
    }
    // Positions and coordinates were added in pairs, so one index list serves both.
    mesh->SetMeshData(positions, indices, {}, {}, {coordinates}, {indices}, {}, {});
    return mesh;
}
