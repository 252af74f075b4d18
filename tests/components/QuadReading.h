/*
 * Groups each run of four consecutive vertices of a flat buffer into one record, so tests can
 * compare corners directly. The buffer overload does the copying; the list overload finds a
 * material's batch and passes its quad buffer on. The count works from buffer sizes alone, summed
 * over the list's batches.
 */
#pragma once
// Reads back the quads a drawable wrote into its vertex buffers: four vertices each, position, texture coordinate
// and colour.

#include "Platform/opengles/VertexBuffer.h"
#include "framework/graphics/GraphicsObject_PrimitiveList.h"
#include "framework/math/Color.h"
#include "framework/math/Vector.h"

#include <vector>

struct CReadQuad
{
    C3DVector Positions[4];
    C2DVector UVs[4];
    CColor Colors[4];
};

inline std::vector<CReadQuad> ReadQuads(const CVertexBuffer& buffer)
{
    // Integer division drops a trailing partial quad: 10 vertices give 2 quads, and the loop then
    // stops after vertex 7, so no index runs past the vector.
    std::vector<CReadQuad> quads(buffer.GetSize() / 4);
    for (unsigned int i = 0; i < quads.size() * 4; ++i)
    {
        const CVertexBuffer::ConstIterator vertex(buffer, i);
        CReadQuad& quad = quads[i / 4];
        quad.Positions[i % 4] = vertex.Position();
        const float* uv = vertex.TexCoord<float>(0);
        quad.UVs[i % 4] = C2DVector(uv[0], uv[1]);
        const float* rgba = vertex.Color<float>();
        quad.Colors[i % 4] = CColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    }
    return quads;
}

// The quads of the material's batch; none without one.
inline std::vector<CReadQuad> ReadQuads(const CGraphicsObject_PrimitiveList& list,
                                        const CResourceObject_Material* material)
{
    const auto found = list.GetPrimitiveLists().find(material);
    return found == list.GetPrimitiveLists().end() ? std::vector<CReadQuad>() : ReadQuads(found->second->QuadVertices);
}

inline size_t CountQuads(const CGraphicsObject_PrimitiveList& list)
{
    size_t count = 0;
    for (const auto& entry : list.GetPrimitiveLists())
        count += entry.second->QuadVertices.GetSize() / 4;
    return count;
}
