#pragma once
// Stateless mesh operations on plain position and index lists: smoothed normals, polygon fans, merging of duplicate
// positions and the pixel rows a texture-space triangle covers; and the few that work on a raw triangle mesh.

#include "framework/core/BaseString.h"
#include "framework/math/Triangle.h"
#include "framework/math/Vector.h"

#include <vector>

class CResourceObject_RawTriangleMesh;

// One horizontal run of pixels, both columns inclusive.
class CScanlineSpan
{
public:
    int Start = 0;
    int End = 0;
    int Row = 0;

    CScanlineSpan() = default;
    CScanlineSpan(int start, int end, int row) : Start(start), End(end), Row(row) {}

    bool operator==(const CScanlineSpan& o) const { return Start == o.Start && End == o.End && Row == o.Row; }
};

class CMeshUtil
{
public:
    // One normal per corner (3 per triangle): each position gets the sum of the face normals around it, weighted by
    // the corner angle's sine, normalised. A corner whose index is past the positions gets (0, 0, 0).
    static void GenerateNormals(const std::vector<C3DVector>& positions, const std::vector<unsigned>& indices,
                                std::vector<C3DVector>& normals);
    // Fans the polygon around its first index; returns the number of triangles appended.
    static unsigned TriangulatePolygon(const std::vector<unsigned>& polygon, std::vector<unsigned>& triangles);
    // Positions closer than 1e-6 on every axis share one merged entry, the first one met. normals, when given, hold
    // one normal per position; a corner without one throws std::out_of_range.
    static void MergeDuplicateVertices(const std::vector<C3DVector>& positions, const std::vector<unsigned>& indices,
                                       std::vector<C3DVector>& mergedPositions, std::vector<unsigned>& mergedIndices,
                                       const std::vector<C3DVector>* normals = nullptr,
                                       std::vector<C3DVector>* mergedNormals = nullptr);
    // The rows of a width x height image that the triangle (corners in 0..1 texture space) covers, top down.
    static void GetTriangleScanlines(unsigned width, unsigned height, const C2DVector& c0, const C2DVector& c1,
                                     const C2DVector& c2, std::vector<CScanlineSpan>& spans);
    // Offered for tools; has no effect and gives 0.
    static unsigned PartitionMesh(const CResourceObject_RawTriangleMesh& mesh, float cellSize);
    // The triangle's corners with its edges and plane; past the last triangle a triangle of zeros.
    static CTriangle GetTriangleFromMesh(const CResourceObject_RawTriangleMesh& mesh, unsigned triangle);
    // Lays every triangle, flattened, into its own cell of a square grid in texture set `set` (which must exist), all
    // at one scale; triangles past the last whole row of the grid keep (0, 0).
    static void GenerateTextureCoordinates(CResourceObject_RawTriangleMesh& mesh, unsigned set);
    // The registered raw mesh of that name, or a new registered UV sphere of count rings and segments around +Z.
    static CResourceObject_RawTriangleMesh* GenerateSphereMesh(const CString& name, float radius, int count);

    // Corner order of the scanline walk: by y.
    static bool CompareUV(const C2DVector& a, const C2DVector& b) { return a.Y < b.Y; }
};
