#pragma once
// Shared by the mesh tests: a raw mesh of triangles side by side.

#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "support/StdoutCapture.h"

#include <vector>

// n unit right triangles along x, each with its own three positions, with the given per-triangle materials, corner
// colours and position influences (reports of lists that do not fit are swallowed).
inline void FillStrip(CResourceObject_RawTriangleMesh& mesh, unsigned n, const std::vector<unsigned>& materials,
                      const std::vector<CColor>& colors = {}, const std::vector<CVertexInfluences>& influences = {})
{
    std::vector<C3DVector> positions;
    std::vector<unsigned> indices;
    for (unsigned t = 0; t < n; ++t)
    {
        const float x = static_cast<float>(t);
        positions.insert(positions.end(), {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}});
        indices.insert(indices.end(), {3 * t, 3 * t + 1, 3 * t + 2});
    }
    CaptureStdoutOf([&] { mesh.SetMeshData(positions, indices, {}, colors, {}, {}, materials, influences); });
}
