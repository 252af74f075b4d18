/*
 * Builds and maintains a mesh as chunks of vertex data keyed by material index. The constructor
 * from a raw mesh spreads the triangles over one chunk per material as unindexed corners, while
 * SetMeshData fills a single chunk from caller streams and can add indices. Both finish with
 * CalculateBoundingBox, which derives the chunk boxes and from them the mesh box; Merge does not,
 * so its callers recalculate when they need current boxes. Vertex and index contents are written
 * between Lock and Unlock of their buffer.
 */
#include "framework/graphics/ResourceObject_TriangleMesh.h"

#include "Platform/opengles/VertexBufferUtil.h"
#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "framework/math/Matrix.h"

#include <algorithm>
#include <cstring>

namespace
{
// The leading slots of a record with a positive weight (and, when asked, a bone).
unsigned CountLeadingInfluences(const CVertexInfluences& influences, bool needBone)
{
    // Counting stops at the first slot that fails, so a weight of 0.6 followed by 0 gives 1 even
    // when a later slot has weight. The slot limit is tested first, which keeps the array reads in
    // range.
    unsigned count = 0;
    while (count < MAX_INFLUENCES_PER_VERTEX && influences.Weights[count] > 0.0f &&
           (!needBone || influences.BoneIndices[count] >= 0))
        ++count;
    return count;
}

// N is deduced from the braced list at the call, so {n.X, n.Y, n.Z} copies three components. The
// destination must have room for all N.
template <typename T, size_t N>
void WriteComponents(T* destination, const T (&values)[N])
{
    std::memcpy(destination, values, sizeof(values));
}
} // namespace

// [SECTION] CMeshChunk

CResourceObject_TriangleMesh::CMeshChunk::CMeshChunk()
    : VertexBuffer(CVertexFormat(VFF_Position), VBOTYPE_Dynamic), IndexBuffer(VBOTYPE_Dynamic)
{
}

// Delegating to the default constructor first gives the assignment fully built buffers to lock and
// fill.
CResourceObject_TriangleMesh::CMeshChunk::CMeshChunk(const CMeshChunk& other) : CMeshChunk()
{
    *this = other;
}

CResourceObject_TriangleMesh::CMeshChunk& CResourceObject_TriangleMesh::CMeshChunk::operator=(const CMeshChunk& other)
{
    // Self-assignment leaves before any lock is taken.
    if (this == &other)
        return *this;
    VertexBuffer.Lock();
    VertexBuffer = other.VertexBuffer;
    VertexBuffer.Unlock();
    IndexBuffer.Lock();
    IndexBuffer = other.IndexBuffer;
    IndexBuffer.Unlock();
    MaterialIndex = other.MaterialIndex;
    Bounds = other.Bounds;
    return *this;
}

void CResourceObject_TriangleMesh::CMeshChunk::Merge(const CMeshChunk& other, const CMatrix4& /*matrix*/)
{
    // A chunk counts as indexed when its index buffer is not empty; there is no separate flag.
    // Both sides must agree, because one draw of the chunk either goes through indices or does
    // not. A mixed pair returns before any lock and leaves this chunk as it was.
    const bool indexed = IndexBuffer.GetSize() != 0;
    const bool otherIndexed = other.IndexBuffer.GetSize() != 0;
    if (indexed != otherIndexed)
        return;
    VertexBuffer.Lock();
    if (indexed)
    {
        IndexBuffer.Lock();
        CVertexBufferUtil::MergeVertexAndIndexBuffersInPlace(VertexBuffer, IndexBuffer, other.VertexBuffer,
                                                             other.IndexBuffer);
        IndexBuffer.Unlock();
    }
    else
    {
        CVertexBufferUtil::MergeVertexBuffersInPlace(VertexBuffer, other.VertexBuffer);
    }
    VertexBuffer.Unlock();
}

// [SECTION] CResourceObject_TriangleMesh

CResourceObject_TriangleMesh::CResourceObject_TriangleMesh(const CString& resourceName)
    : CResourceObject(resourceName)
{
}

// Works in two passes: the first settles one vertex format for the whole mesh and the chunk list,
// the second fills each chunk. The format has to be known first because the vertices are written
// straight into buffers laid out by it.
CResourceObject_TriangleMesh::CResourceObject_TriangleMesh(const CResourceObject_RawTriangleMesh& raw)
    : CResourceObject(CString("Optimized_") + raw.GetResourceName())
{
    const size_t triangles = raw.GetNumTriangles();
    // Without indices the stream tests count triangles from the positions; nothing is written then.
    const size_t streamCorners = raw.VertexIndices.empty() ? 3 * (raw.Vertices.size() / 3) : 3 * triangles;
    // Normals and colours are held per triangle corner, not per position: 10 triangles need
    // exactly 30 normals. A stream of any other length is left out of the format in every chunk.
    const bool useNormals = raw.Normals.size() == streamCorners;
    const bool useColors = raw.Colors.size() == streamCorners;
    const unsigned sets =
        static_cast<unsigned>(std::min<size_t>(raw.UVSets.size(), CVertexFormat::MaxTexCoordSets));
    VertexWeighting = !raw.VertexInfluences.empty();
    // The widest record decides how many influence slots each vertex gets. Records with 1, 3 and 2
    // leading influences give 3 slots.
    unsigned influences = 0;
    for (const CVertexInfluences& record : raw.VertexInfluences)
        influences = std::max(influences, CountLeadingInfluences(record, true));
    const bool writeInfluences = raw.VertexInfluences.size() == raw.Vertices.size();

    // Each pair holds a material index and its triangle count; the count sizes the chunk's vertex
    // buffer below.
    const std::vector<std::pair<unsigned, unsigned> > materials = raw.GetMaterialChunks();
    Chunks.resize(materials.size());
    for (size_t c = 0; c < materials.size(); ++c)
        Chunks[c].MaterialIndex = materials[c].first;

    // The format word packs flags, counts and component types into shifted fields. With two UV
    // sets, for example, the value 2 goes into the texture coordinate count field and VFT_Float
    // into its type field. Absent streams add no bits and so take no space in the vertex.
    unsigned format = VFF_Position;
    if (useNormals)
        format |= (VFT_Float << VFF_VectorTypeShift) | VFF_Normal;
    if (useColors)
        format |= VFT_Float << VFF_ColorTypeShift;
    if (sets > 0)
        format |= (sets << VFF_TexCoordCountShift) | (VFT_Float << VFF_TexCoordTypeShift);
    if (influences > 0)
        format |= (influences << VFF_InfluenceCountShift) | (VFT_Float << VFF_WeightTypeShift);

    for (size_t c = 0; c < Chunks.size(); ++c)
    {
        CMeshChunk& chunk = Chunks[c];
        CVertexBuffer& buffer = chunk.VertexBuffer;
        buffer.Lock();
        RENDER_CHECK(buffer.SetFormat(CVertexFormat(format)), "set_format_success");
        // Three vertices per triangle, with no sharing between triangles: 12 triangles of this
        // material reserve 36 vertices.
        buffer.Reallocate(3 * materials[c].second);
        CVertexBuffer::Iterator vertex = buffer.Begin();
        for (unsigned t = 0; t < triangles && !raw.VertexIndices.empty(); ++t)
        {
            // Each chunk walks the full triangle list and takes only its own material, so
            // triangles keep their raw order within a chunk.
            if (raw.GetTriangleMaterial(t) != chunk.MaterialIndex)
                continue;
            // This c is a corner number and hides the chunk number c of the outer loop; triangle 4
            // covers corners 12 to 14. The vertex iterator advances with it and carries on across
            // triangles.
            for (unsigned c = 3 * t; c < 3 * t + 3; ++c, ++vertex)
            {
                // Stops the writes at the end of the buffer should more triangles match than the
                // pair's count promised. The break leaves only the corner loop, so the next
                // matching triangle is tested again.
                if (!RENDER_CHECK(vertex != buffer.End(), "dest_vertex != chunk.VertexBuffer.End()"))
                    break;
                vertex.Position() = raw.GetCornerPosition(c);
                if (useNormals)
                {
                    const C3DVector& n = raw.Normals[c];
                    WriteComponents(vertex.Normal<float>(), {n.X, n.Y, n.Z});
                }
                if (useColors)
                {
                    const CColor& color = raw.Colors[c];
                    WriteComponents(vertex.Color<float>(), {color.r, color.g, color.b, color.a});
                }
                // Positions past the list, or a list that does not match the positions, give empty slots.
                const unsigned position = raw.VertexIndices[c];
                const CVertexInfluences* record =
                    writeInfluences && position < raw.VertexInfluences.size() ? &raw.VertexInfluences[position] : nullptr;
                // Bounded by the format's slot count, since a record can have more leading weights
                // than there are slots. With 3 slots and a record of 2, slots 0 and 1 are filled
                // and slot 2 gets bone 0 with weight 0.
                const unsigned used = record ? std::min(influences, CountLeadingInfluences(*record, false)) : 0;
                for (unsigned k = 0; k < influences; ++k)
                {
                    vertex.BoneIndex(k) = k < used ? static_cast<unsigned char>(record->BoneIndices[k] & 0xFF) : 0;
                    vertex.BoneWeight<float>(k) = k < used ? record->Weights[k] : 0.0f;
                }
                for (unsigned s = 0; s < sets; ++s)
                {
                    const C2DVector uv = raw.GetCornerUV(s, c);
                    WriteComponents(vertex.TexCoord<float>(s), {uv.X, uv.Y});
                }
            }
        }
        buffer.Unlock();
    }
    CalculateBoundingBox();
}

CResourceObject_TriangleMesh::CResourceObject_TriangleMesh(const CResourceObject_TriangleMesh& other)
    : CResourceObject(other), Chunks(other.Chunks), VertexWeighting(other.VertexWeighting)
{
    // The mesh box is not in the initializer list, so it has to be rebuilt from the copied
    // vertices.
    CalculateBoundingBox();
}

// The chunk number is not checked and must be below GetNumMeshChunks. An indexed chunk with 36
// indices gives 12, however many vertices they share.
unsigned CResourceObject_TriangleMesh::GetNumTriangles(unsigned chunk) const
{
    const CMeshChunk& c = Chunks[chunk];
    return c.IndexBuffer.GetSize() != 0 ? c.IndexBuffer.GetSize() / 3 : c.VertexBuffer.GetSize() / 3;
}

unsigned CResourceObject_TriangleMesh::GetNumTriangles() const
{
    unsigned total = 0;
    for (const CMeshChunk& chunk : Chunks)
        total += chunk.GetNumTriangles();
    return total;
}

C3DBox& CResourceObject_TriangleMesh::GetChunkBounds(unsigned chunk)
{
    // Built on the first call and then shared by all requests past the last chunk, so callers
    // should treat it as read-only.
    static C3DBox zero_box = [] {
        C3DBox box(C3DVector::ZeroVector);
        box += C3DVector::ZeroVector;
        return box;
    }();
    return chunk < Chunks.size() ? Chunks[chunk].Bounds : zero_box;
}

// Returns the first match, or nullptr when no chunk has the material. The pointer goes into the
// chunk vector and is lost when that vector grows.
CResourceObject_TriangleMesh::CMeshChunk* CResourceObject_TriangleMesh::FindMeshChunkByMaterial(unsigned material)
{
    for (CMeshChunk& chunk : Chunks)
        if (chunk.MaterialIndex == material)
            return &chunk;
    return nullptr;
}

// Starts again from empty boxes, so it can shrink them as well as grow them. It locks each vertex
// buffer itself, which is why callers unlock theirs first.
void CResourceObject_TriangleMesh::CalculateBoundingBox()
{
    Bounds = C3DBox();
    for (CMeshChunk& chunk : Chunks)
    {
        chunk.Bounds = C3DBox();
        CVertexBuffer& buffer = chunk.VertexBuffer;
        buffer.Lock();
        if (buffer.GetFormat().HasPosition())
            for (CVertexBuffer::Iterator vertex = buffer.Begin(); vertex != buffer.End(); ++vertex)
                chunk.Bounds += vertex.Position();
        buffer.Unlock();
        // A chunk without vertices or positions keeps an invalid box, whose corners must not
        // stretch the mesh box. For valid ones the two corners are enough: chunks spanning x 0 to
        // 2 and 5 to 6 give a mesh from 0 to 6.
        if (chunk.Bounds.Valid)
        {
            Bounds += chunk.Bounds.Min;
            Bounds += chunk.Bounds.Max;
        }
    }
}

void CResourceObject_TriangleMesh::Merge(const CResourceObject_TriangleMesh& other, const CMatrix4& /*matrix*/)
{
    // Merging a mesh into itself reads a copy: the chunk list may grow under the walk.
    const std::vector<CMeshChunk> snapshot = &other == this ? other.Chunks : std::vector<CMeshChunk>();
    const std::vector<CMeshChunk>& source = &other == this ? snapshot : other.Chunks;
    for (const CMeshChunk& otherChunk : source)
    {
        // Looked up afresh for each source chunk, so several source chunks with the same material
        // all go to the first match here.
        CMeshChunk* chunk = FindMeshChunkByMaterial(otherChunk.MaterialIndex);
        if (!chunk)
        {
            Chunks.emplace_back();
            // The address is taken after the growth, which may have moved the chunks.
            chunk = &Chunks.back();
            chunk->MaterialIndex = otherChunk.MaterialIndex;
            // An empty chunk takes the layout of what it receives, so the appended vertices keep their meaning.
            chunk->VertexBuffer.SetFormat(otherChunk.VertexBuffer.GetFormat());
        }
        chunk->Merge(otherChunk, CMatrix4::IdentityMatrix);
    }
}

void CResourceObject_TriangleMesh::SetMeshData(unsigned chunkIndex, const std::vector<C3DVector>& vertices,
                                               const std::vector<C3DVector>& normals,
                                               const std::vector<unsigned>& indices, const std::vector<CColor>& colors,
                                               const std::vector<std::vector<C2DVector> >& uvSets,
                                               const std::vector<std::vector<unsigned> >& uvIndexSets,
                                               const std::vector<CVertexInfluences>& vertexInfluences)
{
    // Chunks below the requested one are made too: asking for chunk 3 of a mesh with one chunk
    // leaves 1 and 2 empty with material index 0. Growth may move the chunks, so the reference
    // below is taken afterwards and pointers from GetChunk no longer hold.
    if (chunkIndex >= Chunks.size())
        Chunks.resize(static_cast<size_t>(chunkIndex) + 1);
    VertexWeighting = !vertexInfluences.empty();
    CMeshChunk& chunk = Chunks[chunkIndex];
    CVertexBuffer& buffer = chunk.VertexBuffer;
    const unsigned count = static_cast<unsigned>(vertices.size());
    buffer.Lock();
    buffer.Reallocate(count);
    unsigned v = 0;
    for (CVertexBuffer::Iterator vertex = buffer.Begin(); vertex != buffer.End() && v < count; ++vertex, ++v)
    {
        vertex.Position() = vertices[v];
        // An optional stream is used only when it has one entry per vertex; otherwise that
        // attribute is not written at all.
        if (normals.size() == vertices.size())
            WriteComponents(vertex.Normal<float>(), {normals[v].X, normals[v].Y, normals[v].Z});
        if (colors.size() == vertices.size())
            WriteComponents(vertex.Color<float>(), {colors[v].r, colors[v].g, colors[v].b, colors[v].a});
        // Writes all MAX_INFLUENCES_PER_VERTEX slots whatever their weights, unlike the raw mesh
        // constructor, which stops at the leading positive ones.
        if (vertexInfluences.size() == vertices.size())
            for (unsigned k = 0; k < MAX_INFLUENCES_PER_VERTEX; ++k)
            {
                vertex.BoneIndex(k) = static_cast<unsigned char>(vertexInfluences[v].BoneIndices[k] & 0xFF);
                vertex.BoneWeight<float>(k) = vertexInfluences[v].Weights[k];
            }
    }
    if (!indices.empty())
    {
        CIndexBuffer& indexBuffer = chunk.IndexBuffer;
        indexBuffer.Lock();
        indexBuffer.Reallocate(static_cast<unsigned>(indices.size()));
        for (size_t i = 0; i < indices.size(); ++i)
        {
            unsigned index = indices[i];
            RENDER_CHECK(index < 0xFFFF, "indices[i] < 0xFFFF");
            // An index past the vertices would make the draw read outside the buffer.
            if (!RENDER_CHECK(index < count, "index < vertices.size()"))
                index = 0;
            *indexBuffer.GetIndexPtr(static_cast<unsigned>(i)) = static_cast<uint16_t>(index);
        }
        indexBuffer.Unlock();
    }
    v = 0;
    for (CVertexBuffer::Iterator vertex = buffer.Begin(); !uvSets.empty() && vertex != buffer.End(); ++vertex, ++v)
    {
        for (unsigned s = 0; s < uvSets.size() && s < CVertexFormat::MaxTexCoordSets; ++s)
        {
            // Starts as the vertex's own number and is replaced when index lists exist, with
            // uvIndexSets taking precedence over indices. Where a list has no entry, j becomes the
            // size of the UV set, which is out of range on purpose so that the check below fails.
            // With 4 coordinates and a 3-entry index list, vertex 3 gets j = 4 and so (0, 0).
            size_t j = v;
            if (!uvIndexSets.empty())
                j = s < uvIndexSets.size() && v < uvIndexSets[s].size() ? uvIndexSets[s][v] : uvSets[s].size();
            else if (!indices.empty())
                j = v < indices.size() ? indices[v] : uvSets[s].size();
            // A stream shorter than the buffer is reported and its missing coordinates are (0, 0).
            const bool present = RENDER_CHECK(j < uvSets[s].size(), "coordinate < texture_coordinates[s].size()");
            const C2DVector uv = present ? uvSets[s][j] : C2DVector();
            WriteComponents(vertex.TexCoord<float>(s), {uv.X, uv.Y});
        }
    }
    buffer.Unlock();
    // Comes after the unlock, because the calculation locks this same buffer again.
    CalculateBoundingBox();
}
