#pragma once
// The render-ready form of a triangle mesh: one chunk per material, each a vertex buffer of plain triangles (and, for
// chunks filled through SetMeshData, 16-bit indices) with its material index and box.

#include "Platform/opengles/IndexBuffer.h"
#include "Platform/opengles/VertexBuffer.h"
#include "framework/core/ResourceObject.h"
#include "framework/math/Box.h"
#include "framework/math/Color.h"

#include <vector>

class CMatrix4;
class CResourceObject_RawTriangleMesh;
class CVertexInfluences;

class CResourceObject_TriangleMesh : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    class CMeshChunk
    {
    public:
        CMeshChunk();
        // Buffers are copied while locked.
        CMeshChunk(const CMeshChunk& other);
        CMeshChunk& operator=(const CMeshChunk& other);
        virtual ~CMeshChunk() = default;

        // Vertex count / 3.
        virtual unsigned GetNumTriangles() const { return VertexBuffer.GetSize() / 3; }
        // Appends other's vertices (and indices, when both hold indices); the matrix is not applied.
        void Merge(const CMeshChunk& other, const CMatrix4& matrix);

        CVertexBuffer VertexBuffer;
        CIndexBuffer IndexBuffer;
        unsigned MaterialIndex = 0;
        C3DBox Bounds;
    };

    explicit CResourceObject_TriangleMesh(const CString& resourceName);
    // Named "Optimized_" and the raw mesh's name: every triangle corner becomes a vertex of its material's chunk.
    explicit CResourceObject_TriangleMesh(const CResourceObject_RawTriangleMesh& rawMesh);
    CResourceObject_TriangleMesh(const CResourceObject_TriangleMesh& other);

    virtual unsigned GetNumMeshChunks() const { return static_cast<unsigned>(Chunks.size()); }
    virtual unsigned GetMaterialIndex(unsigned chunk) const { return Chunks[chunk].MaterialIndex; }
    virtual unsigned GetNumVertices(unsigned chunk) const { return Chunks[chunk].VertexBuffer.GetSize(); }
    // Index count / 3 for an indexed chunk, else vertex count / 3.
    virtual unsigned GetNumTriangles(unsigned chunk) const;
    virtual unsigned GetNumTriangles() const;

    bool HasVertexWeighting() const { return VertexWeighting; }
    // Past the last chunk: a shared valid box of size zero at the origin.
    C3DBox& GetChunkBounds(unsigned chunk);
    CMeshChunk* GetChunk(unsigned chunk) { return chunk < Chunks.size() ? &Chunks[chunk] : nullptr; }
    const CMeshChunk* GetChunk(unsigned chunk) const { return chunk < Chunks.size() ? &Chunks[chunk] : nullptr; }
    CMeshChunk* FindMeshChunkByMaterial(unsigned material);
    const C3DBox& GetBounds() const { return Bounds; }
    C3DBox& GetBounds() { return Bounds; }

    void CalculateBoundingBox();
    // Appends other's chunks to the chunks of the same material; the matrix is not applied and the bounds are left.
    void Merge(const CResourceObject_TriangleMesh& other, const CMatrix4& matrix);
    // Writes one chunk (made when missing) from per-vertex streams; its format must already hold them.
    void SetMeshData(unsigned chunk, const std::vector<C3DVector>& vertices, const std::vector<C3DVector>& normals,
                     const std::vector<unsigned>& indices, const std::vector<CColor>& colors,
                     const std::vector<std::vector<C2DVector> >& uvSets,
                     const std::vector<std::vector<unsigned> >& uvIndexSets,
                     const std::vector<CVertexInfluences>& vertexInfluences);

private:
    std::vector<CMeshChunk> Chunks;
    bool VertexWeighting = false;
    C3DBox Bounds;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_TriangleMesh)
