#pragma once
// Joins geometry in client memory: one vertex buffer appended to another, or an indexed set to another with the
// appended indices rebased onto the appended vertices. Buffers written to must be locked; uploading is left to their
// own Activate.

class CVertexBuffer;
class CIndexBuffer;

class CVertexBufferUtil
{
public:
    // Appends the source's vertices to the target's.
    static void MergeVertexBuffersInPlace(CVertexBuffer& target, const CVertexBuffer& source);
    // Appends the source's vertices and its indices, rebased by the target's vertex count.
    static void MergeVertexAndIndexBuffersInPlace(CVertexBuffer& targetVertices, CIndexBuffer& targetIndices,
                                                  const CVertexBuffer& sourceVertices,
                                                  const CIndexBuffer& sourceIndices);
    // The target becomes the first buffer's vertices followed by the second's; its format is kept as it is.
    static void MergeVertexBuffers(CVertexBuffer& target, const CVertexBuffer& first, const CVertexBuffer& second);
    // The same for indexed sets: the target indices become the first's, then the second's rebased.
    static void MergeVertexAndIndexBuffers(CVertexBuffer& targetVertices, CIndexBuffer& targetIndices,
                                           const CVertexBuffer& firstVertices, const CIndexBuffer& firstIndices,
                                           const CVertexBuffer& secondVertices, const CIndexBuffer& secondIndices);
};
