#pragma once
// Vertex formats and vertex buffers: a client-memory array of vertices laid out by a format word, mirrored into GL
// buffer objects on demand. The client copy always stays, so every GL buffer can be rebuilt for a new context.
//
// [SECTION] CVertexFormat
// [SECTION] CVertexBuffer
// [SECTION] CVertexBuffer::TIterator

#include "Platform/opengles/GLBufferObjects.h"
#include "Platform/opengles/RenderReport.h"
#include "framework/math/Vector.h"

#include <cstdint>
#include <type_traits>

// [SECTION] CVertexFormat

// Bits of the format word.
enum EVertexFormatFlags
{
    VFF_User = 1u << 0,       // the caller's own layout: nothing is computed, sizes and offsets stay -1
    VFF_Position = 1u << 1,   // three floats, always first
    VFF_Normal = 1u << 5,     // three components of the vector type (bits 2-4)
    VFF_Tangent = 1u << 6,    // a second vector of the same type, after the normal
    VFF_Binormal = 1u << 7,   // a third, after the second
    VFF_VectorTypeShift = 2,  // bits 2-4
    VFF_ColorTypeShift = 8,   // bits 8-10: a four-component colour when non-zero
    VFF_TexCoordCountShift = 11,  // bits 11-14
    VFF_TexCoordTypeShift = 15,   // bits 15-17, two components per set
    VFF_InfluenceCountShift = 18, // bits 18-21
    VFF_WeightTypeShift = 22,     // bits 22-24, one weight per influence; the indices are bytes
};

// Component types: 0 absent; 1 and 2 take a byte, 3 and 4 two, 5 and the rest up to 7 four.
enum EVertexFormatType
{
    VFT_None = 0,
    VFT_Byte = 1,
    VFT_UByte = 2,
    VFT_Short = 3,
    VFT_UShort = 4,
    VFT_Float = 5,
};

class CVertexFormat
{
public:
    static const unsigned int MaxTexCoordSets = 8;
    static const unsigned int MaxInfluences = 4;

    explicit CVertexFormat(unsigned int format = VFF_Position);

    static bool IsValidFormat(unsigned int) { return true; }
    // Component type to bytes per component.
    static int GetComponentSize(unsigned int type);

    unsigned int GetFormatFlags() const { return Format; }
    int GetVertexSize() const { return VertexSize; }
    bool HasPosition() const { return PositionOffset >= 0; }
    bool HasNormal() const { return NormalOffset >= 0; }
    bool HasColor() const { return ColorOffset >= 0; }
    bool HasTexCoord(unsigned int set) const { return set < MaxTexCoordSets && TexCoordOffsets[set] >= 0; }
    bool HasBoneInfluence(unsigned int influence) const
    {
        return influence < MaxInfluences && BoneWeightOffsets[influence] >= 0;
    }
    unsigned int GetNumTexCoordSets() const { return NumTexCoordSets; }
    unsigned int GetNumBoneInfluences() const { return NumBoneInfluences; }
    int GetPositionOffset() const { return PositionOffset; }
    int GetNormalOffset() const { return NormalOffset; }
    int GetTangentOffset() const { return TangentOffset; }
    int GetBinormalOffset() const { return BinormalOffset; }
    int GetColorOffset() const { return ColorOffset; }
    int GetTexCoordOffset(unsigned int set) const { return set < MaxTexCoordSets ? TexCoordOffsets[set] : -1; }
    int GetBoneWeightOffset(unsigned int i) const { return i < MaxInfluences ? BoneWeightOffsets[i] : -1; }
    int GetBoneIndexOffset(unsigned int i) const { return i < MaxInfluences ? BoneIndexOffsets[i] : -1; }
    unsigned int GetNormalType() const { return NormalType; }
    unsigned int GetColorType() const { return ColorType; }
    unsigned int GetTexCoordType() const { return TexCoordType; }
    unsigned int GetBoneWeightType() const { return BoneWeightType; }

private:
    void CalculateOffsets();

    unsigned int Format;
    unsigned int NumTexCoordSets = 0;
    unsigned int NumBoneInfluences = 0;
    int VertexSize = -1;
    int PositionOffset = -1;
    int NormalOffset = -1;
    int TangentOffset = -1;
    int BinormalOffset = -1;
    int ColorOffset = -1;
    int TexCoordOffsets[MaxTexCoordSets];
    int BoneWeightOffsets[MaxInfluences];
    int BoneIndexOffsets[MaxInfluences];
    unsigned int NormalType = 0;
    unsigned int ColorType = 0;
    unsigned int TexCoordType = 0;
    unsigned int BoneWeightType = 0;
};

// [SECTION] CVertexBuffer

class CVertexBuffer;
using CVertexBufferBase = TClientBuffer<CVertexBuffer, GL_ARRAY_BUFFER, 1 << 2, 1 << 3>;

// Flags: bit 0 locked, 1 resized, 2 modified, 3 the other dynamic GL buffer still needs the latest data.
class CVertexBuffer : public CVertexBufferBase
{
public:
    template <typename BufferT>
    class TIterator;
    using Iterator = TIterator<CVertexBuffer>;
    using ConstIterator = TIterator<const CVertexBuffer>;

    explicit CVertexBuffer(const CVertexFormat& format = CVertexFormat(), EVBOBufferType type = VBOTYPE_Static);
    // The copy gets its own client memory and no GL buffers.
    CVertexBuffer(const CVertexBuffer& source);
    // Expects this buffer locked; takes the source's format, kind and vertices. The GL buffers stay and are refilled.
    CVertexBuffer& operator=(const CVertexBuffer& source);
    ~CVertexBuffer();

    const CVertexFormat& GetFormat() const { return Format; }
    size_t GetCapacity() const { return Capacity; }
    // Refused (false) while the buffer holds vertices.
    bool SetFormat(const CVertexFormat& format);
    bool IsLocklessReadAllowed() const { return Type != VBOTYPE_Static || Memory != nullptr; }

    unsigned char* GetRawVertexPtr();
    const unsigned char* GetRawVertexPtr() const;
    // Expects the buffer locked. Memory only grows; the vertices kept stay as they were.
    void Reallocate(unsigned int count);

    Iterator Begin();
    Iterator End();
    ConstIterator Begin() const;
    ConstIterator End() const;

    // For the upload cycle.
    size_t GetByteSize() const;
    const void* GetClientMemory() const { return Memory; }

private:
    CVertexFormat Format;
    size_t Capacity = 0;
    unsigned char* Memory = nullptr;
};

// [SECTION] CVertexBuffer::TIterator

// Typed access to one vertex. Every access expects the buffer locked and the vertex inside it; an attribute the
// format lacks (or holds in another component type) is reported and answered with zeroed scratch memory.
template <typename BufferT>
class CVertexBuffer::TIterator
{
public:
    using Byte = std::conditional_t<std::is_const_v<BufferT>, const unsigned char, unsigned char>;
    template <typename T>
    using Ref = std::conditional_t<std::is_const_v<BufferT>, const T, T>;

    TIterator(BufferT& buffer, unsigned int index) : Buffer(&buffer), Index(index) {}

    unsigned int GetIndex() const { return Index; }
    TIterator& operator++()
    {
        ++Index;
        return *this;
    }
    bool operator==(const TIterator& other) const { return Buffer == other.Buffer && Index == other.Index; }
    bool operator!=(const TIterator& other) const { return !(*this == other); }
    // The vertex's bytes, not checked against the count; null without memory.
    Byte* GetPtr() const
    {
        const int vertexSize = Buffer->Format.GetVertexSize();
        if (Buffer->Memory == nullptr || vertexSize <= 0)
            return nullptr;
        return Buffer->Memory + static_cast<size_t>(Index) * static_cast<size_t>(vertexSize);
    }

    Ref<C3DVector>& Position() const
    {
        return *reinterpret_cast<Ref<C3DVector>*>(
            Attribute(Buffer->Format.GetPositionOffset(), Buffer->Format.HasPosition(), "Format.HasPosition()"));
    }
    template <typename T>
    Ref<T>* Normal() const
    {
        return reinterpret_cast<Ref<T>*>(
            Attribute(Buffer->Format.GetNormalOffset(),
                      Buffer->Format.HasNormal() && Buffer->Format.GetNormalType() == TypeOf<T>(),
                      "Format.HasNormal() && ( Format.GetNormalType() == VFT_Float )"));
    }
    template <typename T>
    Ref<T>* Color() const
    {
        return reinterpret_cast<Ref<T>*>(
            Attribute(Buffer->Format.GetColorOffset(),
                      Buffer->Format.HasColor() && Buffer->Format.GetColorType() == TypeOf<T>(),
                      "Format.HasColor() && ( Format.GetColorType() == VFT_Float )"));
    }
    template <typename T>
    Ref<T>* TexCoord(unsigned int coordinate_index) const
    {
        return reinterpret_cast<Ref<T>*>(Attribute(
            Buffer->Format.GetTexCoordOffset(coordinate_index),
            Buffer->Format.HasTexCoord(coordinate_index) && Buffer->Format.GetTexCoordType() == TypeOf<T>(),
            "Format.HasTexCoord( coordinate_index ) && ( Format.GetTexCoordType() == VFT_Float )"));
    }
    template <typename T>
    Ref<T>& BoneWeight(unsigned int influence_index) const
    {
        return *reinterpret_cast<Ref<T>*>(Attribute(
            Buffer->Format.GetBoneWeightOffset(influence_index),
            Buffer->Format.HasBoneInfluence(influence_index) && Buffer->Format.GetBoneWeightType() == TypeOf<T>(),
            "Format.HasBoneInfluence( influence_index ) && ( Format.GetBoneWeightType() == VFT_Float )"));
    }
    Ref<unsigned char>& BoneIndex(unsigned int influence_index) const
    {
        return *Attribute(Buffer->Format.GetBoneIndexOffset(influence_index),
                          Buffer->Format.HasBoneInfluence(influence_index),
                          "Format.HasBoneInfluence( influence_index )");
    }

private:
    template <typename T>
    static unsigned int TypeOf()
    {
        if (std::is_same_v<T, float>)
            return VFT_Float;
        if (std::is_same_v<T, int8_t>)
            return VFT_Byte;
        if (std::is_same_v<T, uint8_t>)
            return VFT_UByte;
        if (std::is_same_v<T, int16_t>)
            return VFT_Short;
        return std::is_same_v<T, uint16_t> ? VFT_UShort : VFT_None;
    }

    Byte* Attribute(int offset, bool present, const char* expression) const;

    BufferT* Buffer;
    unsigned int Index;
};

// Zeroed memory for accesses that were refused, enough for any attribute; one per thread.
unsigned char* VertexAccessScratch();

template <typename BufferT>
typename CVertexBuffer::TIterator<BufferT>::Byte* CVertexBuffer::TIterator<BufferT>::Attribute(
    int offset, bool present, const char* expression) const
{
    RENDER_CHECK(Buffer->IsLocked(), "VertexBuffer.Locked != 0");
    if (!RENDER_CHECK(Index < Buffer->Size, "Index < VertexBuffer.Size") || !RENDER_CHECK(present, expression))
        return VertexAccessScratch();
    return GetPtr() + offset;
}
