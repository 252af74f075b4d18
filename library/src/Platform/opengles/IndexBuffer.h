#pragma once
// The 16-bit vertex indices of indexed geometry: a client-memory array mirrored into GL element-array buffers on
// demand, with the vertex buffers' kinds, lock and upload cycle and context handling.

#include "Platform/opengles/GLBufferObjects.h"

#include <cstdint>

class CIndexBuffer;
using CIndexBufferBase = TClientBuffer<CIndexBuffer, GL_ELEMENT_ARRAY_BUFFER, 1 << 3, 1 << 2>;

// Flags: bit 0 locked, 1 resized, 2 the other dynamic GL buffer still needs the latest data, 3 modified (the other
// way round from the vertex buffer's).
class CIndexBuffer : public CIndexBufferBase
{
public:
    template <typename BufferT>
    class TIterator;
    using Iterator = TIterator<CIndexBuffer>;
    using ConstIterator = TIterator<const CIndexBuffer>;

    explicit CIndexBuffer(EVBOBufferType type = VBOTYPE_Static);
    // The copy gets its own client memory and no GL buffers.
    CIndexBuffer(const CIndexBuffer& source);
    // Expects this buffer locked; takes the source's kind and indices. The GL buffers stay and are refilled.
    CIndexBuffer& operator=(const CIndexBuffer& source);
    ~CIndexBuffer();

    bool IsLocklessReadAllowed() const { return Type != VBOTYPE_Static || Memory != nullptr; }
    // The address of index i (not checked against the count). The writable form expects the buffer locked.
    uint16_t* GetIndexPtr(unsigned int i);
    const uint16_t* GetIndexPtr(unsigned int i) const;
    // Expects the buffer locked; count indices, the first ones kept. The memory only grows: emptied, the buffer keeps
    // it for its next fill.
    void Reallocate(unsigned int count);

    Iterator Begin();
    Iterator End();
    ConstIterator Begin() const;
    ConstIterator End() const;

    // For the upload cycle.
    size_t GetByteSize() const { return static_cast<size_t>(Size) * sizeof(uint16_t); }
    const void* GetClientMemory() const { return Memory; }

private:
    uint16_t* Memory = nullptr;
    // Indices the memory holds; at least Size.
    unsigned int Capacity = 0;
};

// Reads one index; expects the buffer locked and the position inside it (a refused read gives 0).
template <typename BufferT>
class CIndexBuffer::TIterator
{
public:
    TIterator(BufferT& buffer, unsigned int index) : Buffer(&buffer), Index(index) {}

    unsigned int GetPosition() const { return Index; }
    TIterator& operator++()
    {
        ++Index;
        return *this;
    }
    bool operator==(const TIterator& other) const { return Buffer == other.Buffer && Index == other.Index; }
    bool operator!=(const TIterator& other) const { return !(*this == other); }
    // The index stored at this position.
    uint16_t GetIndex() const;

private:
    BufferT* Buffer;
    unsigned int Index;
};
