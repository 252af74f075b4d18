/*
 * Works out where each attribute sits in a vertex from the bits of a format word, and manages the
 * client memory that holds the vertices. CVertexFormat computes its offsets once, on construction,
 * and the buffer multiplies the resulting vertex size by Size to get its byte count. Size counts
 * vertices while Capacity counts bytes, so memory can be reused across formats. Resizing goes
 * through Reallocate, which expects the buffer locked and flags the change for the upload cycle.
 */
#include "Platform/opengles/VertexBuffer.h"


#include <algorithm>
#include <cstdlib>
#include <cstring>

// [SECTION] CVertexFormat

int CVertexFormat::GetComponentSize(unsigned int type)
{
    if (type == VFT_None)
        return 0;
    if (type <= VFT_UByte)
        return 1;
    return type <= VFT_UShort ? 2 : 4;
}

CVertexFormat::CVertexFormat(unsigned int format) : Format(format)
{
    // These arrays have no initialisers in the class, and -1 is what the Has methods read as
    // absent.
    for (int& offset : TexCoordOffsets)
        offset = -1;
    for (unsigned int i = 0; i < MaxInfluences; ++i)
        BoneWeightOffsets[i] = BoneIndexOffsets[i] = -1;
    CalculateOffsets();
}

void CVertexFormat::CalculateOffsets()
{
    // VertexSize stays -1, so GetByteSize answers 0 for such a buffer and its iterators give null
    // from GetPtr.
    if (Format & VFF_User)
        return;
    // The running size is both the next free offset and, at the end, the stride. Position, a float
    // normal, a UByte colour and one float texture set land at 0, 12, 24 and 28, for 36 bytes.
    int size = 0;
    if (Format & VFF_Position)
    {
        PositionOffset = 0;
        size = 12;
    }
    const unsigned int vectorType = (Format >> VFF_VectorTypeShift) & 7;
    if (vectorType != 0)
    {
        NormalType = vectorType;
        const int vectorBytes = 3 * GetComponentSize(vectorType);
        int* offsets[3] = {&NormalOffset, &TangentOffset, &BinormalOffset};
        const unsigned int bits[3] = {VFF_Normal, VFF_Tangent, VFF_Binormal};
        for (int i = 0; i < 3; ++i)
            if (Format & bits[i])
            {
                *offsets[i] = size;
                size += vectorBytes;
            }
    }
    ColorType = (Format >> VFF_ColorTypeShift) & 7;
    if (ColorType != 0)
    {
        ColorOffset = size;
        size += 4 * GetComponentSize(ColorType);
    }
    NumTexCoordSets = (Format >> VFF_TexCoordCountShift) & 15;
    // The field is four bits wide and can say 15, while the offset array has 8 entries; the clamp
    // keeps the loop below inside it.
    if (!RENDER_CHECK(NumTexCoordSets <= MaxTexCoordSets, "NumTexCoordSets <= 8"))
        NumTexCoordSets = MaxTexCoordSets;
    TexCoordType = (Format >> VFF_TexCoordTypeShift) & 7;
    if (TexCoordType != 0)
        for (unsigned int set = 0; set < NumTexCoordSets; ++set)
        {
            TexCoordOffsets[set] = size;
            size += 2 * GetComponentSize(TexCoordType);
        }
    NumBoneInfluences = (Format >> VFF_InfluenceCountShift) & 15;
    if (!RENDER_CHECK(NumBoneInfluences <= MaxInfluences, "NumBoneInfluences <= 4"))
        NumBoneInfluences = MaxInfluences;
    BoneWeightType = (Format >> VFF_WeightTypeShift) & 7;
    if (BoneWeightType != 0 && NumBoneInfluences != 0)
    {
        // Weights come first, then the index group: three float weights starting at 36 sit at 36,
        // 40 and 44, the indices at 48 to 50, and the vertex ends at 52.
        for (unsigned int i = 0; i < NumBoneInfluences; ++i)
        {
            BoneWeightOffsets[i] = size;
            size += GetComponentSize(BoneWeightType);
        }
        // The indices are bytes in one 4-byte group, however many are used.
        for (unsigned int i = 0; i < NumBoneInfluences; ++i)
            BoneIndexOffsets[i] = size + static_cast<int>(i);
        size += 4;
    }
    VertexSize = size;
}

// [SECTION] CVertexBuffer

unsigned char* VertexAccessScratch()
{
    alignas(16) static thread_local unsigned char scratch[64];
    // Cleared on each call, so what a caller wrote through an earlier refused access does not show
    // up in the next one.
    std::memset(scratch, 0, sizeof(scratch));
    return scratch;
}

CVertexBuffer::CVertexBuffer(const CVertexFormat& format, EVBOBufferType type)
    : CVertexBufferBase(type), Format(format)
{
}

CVertexBuffer::CVertexBuffer(const CVertexBuffer& source) : CVertexBufferBase(source), Format(source.Format)
{
    const size_t bytes = source.GetByteSize();
    if (bytes != 0 && source.Memory != nullptr)
    {
        Memory = static_cast<unsigned char*>(std::malloc(bytes));
        std::memcpy(Memory, source.Memory, bytes);
        Capacity = bytes;
        Size = source.Size;
    }
}

CVertexBuffer& CVertexBuffer::operator=(const CVertexBuffer& source)
{
    if (this == &source)
        return *this;
    RENDER_CHECK(IsLocked(), "Locked != 0");
    // Emptying first matters when both counts are equal: going from 10 vertices of 12 bytes to 10
    // of 24, Reallocate would otherwise return early with 120 bytes where 240 are needed.
    Reallocate(0);
    Format = source.Format;
    Type = source.Type;
    Reallocate(source.Size);
    // Read after Reallocate: if that failed, Size is back at 0 and nothing is copied.
    const size_t bytes = GetByteSize();
    if (bytes != 0)
        std::memcpy(Memory, source.GetRawVertexPtr(), bytes);
    return *this;
}

CVertexBuffer::~CVertexBuffer()
{
    // Reallocate reports an unlocked buffer, so the flag is set to keep destruction quiet.
    Flags |= Flag_Locked;
    Reallocate(0);
    std::free(Memory);
    Memory = nullptr;
}

size_t CVertexBuffer::GetByteSize() const
{
    const int vertexSize = Format.GetVertexSize();
    return vertexSize > 0 ? static_cast<size_t>(Size) * static_cast<size_t>(vertexSize) : 0;
}

bool CVertexBuffer::SetFormat(const CVertexFormat& format)
{
    // A new stride would give the stored bytes another meaning, so the format changes only while
    // the buffer is empty.
    if (Size != 0)
        return false;
    Format = format;
    return true;
}

unsigned char* CVertexBuffer::GetRawVertexPtr()
{
    if (Type == VBOTYPE_Static && Memory == nullptr)
        RENDER_CHECK(IsLocklessReadAllowed() || IsLocked(), "IsLocklessReadAllowed() || ( Locked != 0 )");
    return Memory;
}

const unsigned char* CVertexBuffer::GetRawVertexPtr() const
{
    return const_cast<CVertexBuffer*>(this)->GetRawVertexPtr();
}

void CVertexBuffer::Reallocate(unsigned int count)
{
    RENDER_CHECK(IsLocked(), "Locked != 0");
    if (count == Size)
        return;
    const unsigned int previous = Size;
    // GetByteSize reads Size, so the new count is stored before asking and put back if the
    // allocation fails.
    Size = count;
    Flags |= Flag_Resized;
    const size_t bytes = GetByteSize();
    if (bytes > Capacity)
    {
        // Lists that grow a primitive at a time get amortised growth rather than a realloc per primitive.
        size_t wanted = std::max(bytes, Capacity + Capacity / 2);
        // realloc leaves the old block intact on failure, so the result is held apart from Memory
        // until it is known to be good.
        void* grown = std::realloc(Memory, wanted);
        if (grown == nullptr && wanted != bytes)
        {
            wanted = bytes;
            grown = std::realloc(Memory, bytes);
        }
        if (grown == nullptr)
        {
            // Keep the vertices there were rather than point past them.
            Size = previous;
            return;
        }
        Memory = static_cast<unsigned char*>(grown);
        Capacity = wanted;
    }
}

CVertexBuffer::Iterator CVertexBuffer::Begin()
{
    // An iterator keeps the buffer and an index, so it survives a Reallocate; pointers and
    // references taken from it may not.
    return Iterator(*this, 0);
}

CVertexBuffer::Iterator CVertexBuffer::End()
{
    // Size is read now, so an end iterator taken before a resize no longer marks the end.
    return Iterator(*this, Size);
}

CVertexBuffer::ConstIterator CVertexBuffer::Begin() const
{
    return ConstIterator(*this, 0);
}

CVertexBuffer::ConstIterator CVertexBuffer::End() const
{
    return ConstIterator(*this, Size);
}

