/*
 * Merges work on byte copies: the source's memory and counts are read first, then the target is
 * resized, then the bytes are written at the offset where the appended vertices begin. Reading
 * first lets a source and the target be the same buffer. The indexed variants build on the
 * vertex-only ones and add the vertex count that precedes the appended part to each appended
 * index, which must stay within 16 bits. The in-place merges check that the format flags match,
 * while the other two measure everything in the target's own vertex size.
 */
#include "Platform/opengles/VertexBufferUtil.h"

#include "Platform/opengles/IndexBuffer.h"
#include "Platform/opengles/VertexBuffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Compares the format flags only, and hands the caller's expression text to the check so that a
// failure names the merge it came from.
void CheckSameFormat(const CVertexBuffer& target, const CVertexBuffer& source, const char* expression)
{
    RENDER_CHECK(target.GetFormat().GetFormatFlags() == source.GetFormat().GetFormatFlags(), expression);
}

// Copies the source's vertices into the target's vertices from index first on, as bytes: a source of another format
// gives only as many bytes as those target vertices hold, and what it does not fill is zeroed.
void CopyVertices(CVertexBuffer& target, unsigned int first, const unsigned char* source, size_t sourceBytes,
                  unsigned int count)
{
    const int vertexSize = target.GetFormat().GetVertexSize();
    // With no vertices, no vertex size or no client memory in the target there is nowhere to
    // write, so the call does nothing.
    if (count == 0 || vertexSize <= 0 || target.GetRawVertexPtr() == nullptr)
        return;
    unsigned char* destination = target.GetRawVertexPtr() + static_cast<size_t>(first) * vertexSize;
    const size_t room = static_cast<size_t>(count) * vertexSize;
    // A null source copies nothing, so the whole range is zeroed below. For 3 vertices of 32 bytes
    // room is 96; a source of 72 bytes fills the first 72 and the last 24 become zero, while a
    // source of 120 bytes is cut at 96.
    const size_t copied = source != nullptr ? std::min(room, sourceBytes) : 0;
    if (copied != 0)
        std::memmove(destination, source, copied);
    std::memset(destination + copied, 0, room - copied);
}

// The source's vertices as bytes, read before the target is resized (it may be the same buffer).
std::vector<unsigned char> VertexBytes(const CVertexBuffer& buffer)
{
    const unsigned char* memory = buffer.GetRawVertexPtr();
    if (memory == nullptr)
        return {};
    return std::vector<unsigned char>(memory, memory + buffer.GetByteSize());
}

// The highest index let through is 65534, so 0xFFFF never passes as a vertex number. With base
// 65000, index 534 gives 65534 and passes, while 535 gives 65535 and trips the assertion. The sum
// is taken in 32 bits so that the test sees the value before it is narrowed.
uint16_t RebasedIndex(unsigned int base, uint16_t index)
{
    const uint32_t rebased = base + index;
    if (rebased > 0xFFFE)
    {
        RQAssert(false, "new_index < 0xFFFF", __FILE__, __LINE__, "Rendering currently limited to 16 bit index buffers");
        RQDebugBreak();
    }
    return static_cast<uint16_t>(rebased);
}

// Writes the source indices, rebased, into the target from position at on (the target already holds room).
void AppendRebased(CIndexBuffer& target, unsigned int at, const std::vector<uint16_t>& source, unsigned int base)
{
    for (size_t i = 0; i < source.size(); ++i)
        *target.GetIndexPtr(at + static_cast<unsigned int>(i)) = RebasedIndex(base, source[i]);
}

// Returns a copy, so the values survive a later resize or overwrite of the buffer they came from.
// A buffer without memory yields an empty list, and then no indices are appended.
std::vector<uint16_t> Indices(const CIndexBuffer& buffer)
{
    const uint16_t* memory = buffer.GetIndexPtr(0);
    if (memory == nullptr)
        return {};
    return std::vector<uint16_t>(memory, memory + buffer.GetSize());
}
} // namespace

void CVertexBufferUtil::MergeVertexBuffersInPlace(CVertexBuffer& target, const CVertexBuffer& source)
{
    CheckSameFormat(target, source, "target_buffer.GetFormat().GetFormatFlags()==src_buffer2.GetFormat().GetFormatFlags()");
    // Both counts are taken before the resize: if source is the target, its size changes with
    // Reallocate. The first base vertices are not written again here, so the merge relies on
    // Reallocate keeping them.
    const unsigned int base = target.GetSize();
    const unsigned int count = source.GetSize();
    const std::vector<unsigned char> bytes = VertexBytes(source);
    target.Reallocate(base + count);
    CopyVertices(target, base, bytes.empty() ? nullptr : bytes.data(), bytes.size(), count);
}

void CVertexBufferUtil::MergeVertexAndIndexBuffersInPlace(CVertexBuffer& targetVertices, CIndexBuffer& targetIndices,
                                                          const CVertexBuffer& sourceVertices,
                                                          const CIndexBuffer& sourceIndices)
{
    CheckSameFormat(targetVertices, sourceVertices,
                    "target_buffer.GetFormat().GetFormatFlags()==buffer2.GetFormat().GetFormatFlags()");
    // The old vertex count is the rebase offset and the old index count the write position, so
    // both must be read before either target grows. Joining 3 vertices with indices 0, 1, 2 to a
    // target of 4 vertices and 6 indices writes 4, 5, 6 at positions 6 to 8.
    const unsigned int base = targetVertices.GetSize();
    const unsigned int at = targetIndices.GetSize();
    const std::vector<uint16_t> indices = Indices(sourceIndices);
    MergeVertexBuffersInPlace(targetVertices, sourceVertices);
    targetIndices.Reallocate(at + static_cast<unsigned int>(indices.size()));
    AppendRebased(targetIndices, at, indices, base);
}

void CVertexBufferUtil::MergeVertexBuffers(CVertexBuffer& target, const CVertexBuffer& first,
                                           const CVertexBuffer& second)
{
    const unsigned int firstCount = first.GetSize();
    const unsigned int secondCount = second.GetSize();
    // Both inputs are copied out before the target is resized, since either may be the target
    // itself.
    const std::vector<unsigned char> firstBytes = VertexBytes(first);
    const std::vector<unsigned char> secondBytes = VertexBytes(second);
    target.Reallocate(firstCount + secondCount);
    CopyVertices(target, 0, firstBytes.empty() ? nullptr : firstBytes.data(), firstBytes.size(), firstCount);
    CopyVertices(target, firstCount, secondBytes.empty() ? nullptr : secondBytes.data(), secondBytes.size(),
                 secondCount);
}

void CVertexBufferUtil::MergeVertexAndIndexBuffers(CVertexBuffer& targetVertices, CIndexBuffer& targetIndices,
                                                   const CVertexBuffer& firstVertices,
                                                   const CIndexBuffer& firstIndices,
                                                   const CVertexBuffer& secondVertices,
                                                   const CIndexBuffer& secondIndices)
{
    // Read before the vertex merge, which would change this count if firstVertices is also the
    // target.
    const unsigned int base = firstVertices.GetSize();
    // Copied before the assignment to targetIndices below, which would overwrite these values if
    // secondIndices is the same buffer.
    const std::vector<uint16_t> second = Indices(secondIndices);
    MergeVertexBuffers(targetVertices, firstVertices, secondVertices);
    targetIndices = firstIndices;
    const unsigned int at = targetIndices.GetSize();
    targetIndices.Reallocate(at + static_cast<unsigned int>(second.size()));
    AppendRebased(targetIndices, at, second, base);
}
