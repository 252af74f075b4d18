#pragma once
// Per-vertex colours kept apart from a mesh, so one mesh can be drawn with different baked colours: one colour buffer
// per chunk, in the vertex order of the render-ready mesh built from the same raw mesh.

#include "Platform/opengles/VertexBuffer.h"
#include "framework/core/ResourceObject.h"

#include <vector>

class CResourceObject_RawTriangleMesh;

class CResourceObject_MeshColorData : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    class CMeshChunk
    {
    public:
        // Four float colours per vertex, drawn from client memory.
        CMeshChunk();
        CMeshChunk(const CMeshChunk& other);
        CMeshChunk& operator=(const CMeshChunk& other);

        CVertexBuffer VertexBuffer;
        unsigned MaterialIndex = 0;
    };

    explicit CResourceObject_MeshColorData(const CString& resourceName);
    // Named "Optimized_" and the raw mesh's name: the corner colours as bytes, chunked like the render-ready mesh.
    explicit CResourceObject_MeshColorData(const CResourceObject_RawTriangleMesh& mesh);
    CResourceObject_MeshColorData(const CResourceObject_MeshColorData& other);

    virtual unsigned GetNumMeshChunks() const { return static_cast<unsigned>(Chunks.size()); }
    // 0 past the last chunk.
    virtual unsigned GetNumVertices(unsigned chunk) const;

    // New chunks are fresh; surplus ones are destroyed.
    void SetNumChunks(unsigned count);
    CMeshChunk* GetChunk(unsigned chunk) { return chunk < Chunks.size() ? &Chunks[chunk] : nullptr; }
    const CMeshChunk* GetChunk(unsigned chunk) const { return chunk < Chunks.size() ? &Chunks[chunk] : nullptr; }
    CMeshChunk* FindMeshChunkByMaterial(unsigned material);

private:
    std::vector<CMeshChunk> Chunks;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_MeshColorData)
