/*
 * Holds 16-bit indices in a malloc block that the base class mirrors into GL. A caller locks, sets
 * the count with Reallocate, writes through GetIndexPtr and unlocks; the resized and modified
 * flags this leaves make the next Activate upload the data. Size counts the indices in use and
 * Capacity those the block can hold. A missing lock is reported, but the operation still goes on.
 */
#include "Platform/opengles/IndexBuffer.h"

#include "Platform/opengles/RenderReport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

CIndexBuffer::CIndexBuffer(EVBOBufferType type) : CIndexBufferBase(type)
{
}

CIndexBuffer::CIndexBuffer(const CIndexBuffer& source) : CIndexBufferBase(source)
{
    if (source.Size != 0 && source.Memory != nullptr)
    {
        Memory = static_cast<uint16_t*>(std::malloc(source.GetByteSize()));
        if (Memory == nullptr)
            return;
        std::memcpy(Memory, source.Memory, source.GetByteSize());
        // Set only once the copy succeeded: the base leaves Size at 0, so a failed allocation
        // gives an empty buffer.
        Size = source.Size;
        Capacity = source.Size;
    }
}

CIndexBuffer& CIndexBuffer::operator=(const CIndexBuffer& source)
{
    if (this == &source)
        return *this;
    RENDER_CHECK(IsLocked(), "Locked != 0");
    // Emptying first makes the next call see a changed count and flag a resize even when both
    // buffers hold equally many indices. If growing fails, Size stays 0 and the copy is skipped.
    Reallocate(0);
    Type = source.Type;
    Reallocate(source.Size);
    if (Size != 0)
        std::memcpy(Memory, source.GetIndexPtr(0), GetByteSize());
    return *this;
}

CIndexBuffer::~CIndexBuffer()
{
    // Reallocate expects the lock, so it is set here by hand.
    Flags |= Flag_Locked;
    Reallocate(0);
    std::free(Memory);
    Memory = nullptr;
}

uint16_t* CIndexBuffer::GetIndexPtr(unsigned int i)
{
    RENDER_CHECK(IsLocked(), "Locked");
    return Memory != nullptr ? Memory + i : nullptr;
}

const uint16_t* CIndexBuffer::GetIndexPtr(unsigned int i) const
{
    if (Type == VBOTYPE_Static && Memory == nullptr)
        RENDER_CHECK(IsLocklessReadAllowed(), "IsLocklessReadAllowed()");
    return Memory != nullptr ? Memory + i : nullptr;
}

void CIndexBuffer::Reallocate(unsigned int count)
{
    RENDER_CHECK(IsLocked(), "Locked != 0");
    if (count == Size)
        return;
    // Emptied, it keeps its memory, as the vertex buffer does: a list rebuilt every frame refills it without a block.
    if (count > Capacity)
    {
        // Lists that grow a primitive at a time get amortised growth rather than a realloc per primitive.
        const unsigned int wanted = std::max(count, Capacity + Capacity / 2);
        // From a capacity of 100, asking for 101 requests 150, while asking for 200 requests
        // exactly 200.
        void* resized = std::realloc(Memory, static_cast<size_t>(wanted) * sizeof(uint16_t));
        unsigned int got = wanted;
        if (resized == nullptr && wanted != count)
        {
            // A failed realloc leaves the old block valid, so the exact count can still be tried.
            resized = std::realloc(Memory, static_cast<size_t>(count) * sizeof(uint16_t));
            got = count;
        }
        if (resized == nullptr)
            return; // keeps the old indices and count
        Memory = static_cast<uint16_t*>(resized);
        Capacity = got;
    }
    Size = count;
    Flags |= Flag_Resized;
}

CIndexBuffer::Iterator CIndexBuffer::Begin()
{
    return Iterator(*this, 0);
}

CIndexBuffer::Iterator CIndexBuffer::End()
{
    return Iterator(*this, Size);
}

CIndexBuffer::ConstIterator CIndexBuffer::Begin() const
{
    return ConstIterator(*this, 0);
}

CIndexBuffer::ConstIterator CIndexBuffer::End() const
{
    return ConstIterator(*this, Size);
}

template <typename BufferT>
uint16_t CIndexBuffer::TIterator<BufferT>::GetIndex() const
{
    RENDER_CHECK(Buffer->IsLocked(), "IndexBuffer.Locked != 0");
    if (!RENDER_CHECK(Index < Buffer->Size, "Index < IndexBuffer.Size"))
        return 0;
    return Buffer->Memory[Index];
}

// GetIndex is defined only in this source file, so both iterator kinds are instantiated here for
// other callers.
template class CIndexBuffer::TIterator<CIndexBuffer>;
template class CIndexBuffer::TIterator<const CIndexBuffer>;

