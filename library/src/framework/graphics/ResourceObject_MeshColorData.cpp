/*
 * Turns the corner colours of a raw triangle mesh into one vertex buffer per material, and lets
 * callers find a buffer by index or material. The converting constructor takes its chunk list and
 * sizes from the raw mesh's GetMaterialChunks, then walks the triangles once per chunk to fill
 * that chunk's buffer. Within a chunk the triangles keep their raw order, so both passes must sort
 * triangles into materials in the same way.
 */
#include "framework/graphics/ResourceObject_MeshColorData.h"

#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "framework/math/Color.h"

#include <algorithm>
#include <cmath>

namespace
{
// Clamped into 0..1 first, so out-of-range components cannot wrap.
uint8_t ColorByte(float component)
{
    const float clamped = std::min(1.0f, std::max(0.0f, component));
    // The cast cuts off the fraction: 0.5 gives 127 and 1.0 gives 255. A NaN component ends as 0.
    return static_cast<uint8_t>(255.0f * (clamped == clamped ? clamped : 0.0f));
}
} // namespace

CResourceObject_MeshColorData::CMeshChunk::CMeshChunk()
    : VertexBuffer(CVertexFormat(VFT_Float << VFF_ColorTypeShift), VBOTYPE_Stream)
{
}

// Runs the default constructor first, so the buffer has a format and type before the assignment
// works on it.
CResourceObject_MeshColorData::CMeshChunk::CMeshChunk(const CMeshChunk& other) : CMeshChunk()
{
    *this = other;
}

CResourceObject_MeshColorData::CMeshChunk& CResourceObject_MeshColorData::CMeshChunk::operator=(
    const CMeshChunk& other)
{
    if (this == &other)
        return *this;
    VertexBuffer.Lock();
    VertexBuffer = other.VertexBuffer;
    VertexBuffer.Unlock();
    MaterialIndex = other.MaterialIndex;
    return *this;
}

CResourceObject_MeshColorData::CResourceObject_MeshColorData(const CString& resourceName)
    : CResourceObject(resourceName)
{
}

CResourceObject_MeshColorData::CResourceObject_MeshColorData(const CResourceObject_MeshColorData& other)
    : CResourceObject(other), Chunks(other.Chunks)
{
}

CResourceObject_MeshColorData::CResourceObject_MeshColorData(const CResourceObject_RawTriangleMesh& mesh)
    : CResourceObject(CString("Optimized_") + mesh.GetResourceName())
{
    // Pairs of material and triangle count. There is at least one pair, so a mesh without
    // triangles still gets one chunk, with no vertices.
    const std::vector<std::pair<unsigned, unsigned> > materials = mesh.GetMaterialChunks();
    Chunks.resize(materials.size());
    const unsigned triangles = mesh.GetNumTriangles();
    // Without a colour per corner there is nothing to read: opaque white.
    const bool hasColors = mesh.Colors.size() == mesh.VertexIndices.size() && !mesh.Colors.empty();
    for (size_t c = 0; c < Chunks.size(); ++c)
    {
        CMeshChunk& chunk = Chunks[c];
        chunk.MaterialIndex = materials[c].first;
        CVertexBuffer& buffer = chunk.VertexBuffer;
        buffer.Lock();
        // A new chunk is set up for float colours; the switch to bytes comes before the storage is
        // sized.
        RENDER_CHECK(buffer.SetFormat(CVertexFormat(VFT_UByte << VFF_ColorTypeShift)), "set_format_success");
        // Three vertices per triangle, not shared: a material with 2 triangles gets 6.
        buffer.Reallocate(3 * materials[c].second);
        CVertexBuffer::Iterator vertex = buffer.Begin();
        for (unsigned t = 0; t < triangles && mesh.VertexIndices.size() >= 3; ++t)
        {
            if (mesh.GetTriangleMaterial(t) != chunk.MaterialIndex)
                continue;
            for (unsigned corner = 3 * t; corner < 3 * t + 3; ++corner, ++vertex)
            {
                // Stops the write at the end of the buffer if more triangles match than were
                // counted.
                if (!RENDER_CHECK(vertex != buffer.End(), "dest_vertex_element != chunk.VertexBuffer.End()"))
                    break;
                const CColor color = hasColors ? mesh.Colors[corner] : CColor(1, 1, 1, 1);
                uint8_t* bytes = vertex.Color<uint8_t>();
                bytes[0] = ColorByte(color.r);
                bytes[1] = ColorByte(color.g);
                bytes[2] = ColorByte(color.b);
                bytes[3] = ColorByte(color.a);
            }
        }
        buffer.Unlock();
    }
}

unsigned CResourceObject_MeshColorData::GetNumVertices(unsigned chunk) const
{
    return chunk < Chunks.size() ? Chunks[chunk].VertexBuffer.GetSize() : 0;
}

void CResourceObject_MeshColorData::SetNumChunks(unsigned count)
{
    Chunks.resize(count);
}

CResourceObject_MeshColorData::CMeshChunk* CResourceObject_MeshColorData::FindMeshChunkByMaterial(unsigned material)
{
    // The first chunk with the material wins. The pointer leads into Chunks, so a later
    // SetNumChunks may invalidate it.
    for (CMeshChunk& chunk : Chunks)
        if (chunk.MaterialIndex == material)
            return &chunk;
    return nullptr;
}
