/*
 * Stores elements whose type is known only at run time as raw bytes, one stride per array, and
 * leaves building an element to the kind's descriptor. Growing and shrinking go through
 * SetCapacity, which moves elements with realloc, so they must survive a plain byte copy, and no
 * destructor is run for them. Pointers and iterators into the block go stale when it moves.
 * KeptCapacity sets a floor under shrinking until clear() resets it.
 */
#include "framework/graphics/Particles/VariantEmitterPropertyArray.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
// Blocks past this many bytes are refused like a failed allocation: element counts come from data.
const size_t MaxBlockBytes = size_t(1) << 31;
} // namespace

CVariantEmitterPropertyArray::iterator::iterator(const iterator& other)
    : Type(other.Type), TypeSize(other.TypeSize), Element(other.Element), Index(other.Index)
{
}

CVariantEmitterPropertyArray::iterator& CVariantEmitterPropertyArray::iterator::operator=(const iterator& other)
{
    RQWarning(Type == other.Type, "Type == other.Type", __FILE__, __LINE__, "Type == other.Type");
    RQWarning(TypeSize == other.TypeSize, "TypeSize == other.TypeSize", __FILE__, __LINE__,
              "TypeSize == other.TypeSize");
    Type = other.Type;
    TypeSize = other.TypeSize;
    Element = other.Element;
    Index = other.Index;
    return *this;
}

CVariantEmitterPropertyArray::CVariantEmitterPropertyArray(const CVariantEmitterType& type, unsigned int numKeyframes)
    : Type(&type)
{
    // A keyframed float takes 8 bytes (value and keyframe count), so with 3 keyframes the stride
    // is 8 + 3 * 8 = 32 and element 2 starts at byte 64.
    const unsigned long long stride =
        static_cast<unsigned long long>(type.GetTypeSize()) + type.GetKeyframeMemorySize(numKeyframes);
    // A keyframe count so large that one stride overflows leaves an array that refuses every block.
    TypeSize = stride <= std::numeric_limits<unsigned int>::max() ? static_cast<unsigned int>(stride)
                                                                  : std::numeric_limits<unsigned int>::max();
}

CVariantEmitterPropertyArray::CVariantEmitterPropertyArray(const CVariantEmitterPropertyArray& other)
    : Type(other.Type), TypeSize(other.TypeSize)
{
    // Count is set only once the block exists, so a refused block leaves an empty copy. The kept
    // room isn't taken over from the source.
    if (other.Count && SetCapacity(other.Count))
    {
        std::memcpy(PropertyData, other.PropertyData, static_cast<size_t>(other.Count) * TypeSize);
        Count = other.Count;
    }
}

CVariantEmitterPropertyArray& CVariantEmitterPropertyArray::operator=(const CVariantEmitterPropertyArray& other)
{
    if (this == &other)
        return *this;
    // The old block was laid out with the old stride, so it goes before TypeSize changes. The kept
    // room goes with it, and if the new block is refused the array stays empty.
    clear();
    Type = other.Type;
    TypeSize = other.TypeSize;
    if (other.Count && SetCapacity(other.Count))
    {
        std::memcpy(PropertyData, other.PropertyData, static_cast<size_t>(other.Count) * TypeSize);
        Count = other.Count;
    }
    return *this;
}

CVariantEmitterPropertyArray::~CVariantEmitterPropertyArray()
{
    clear();
}

CVariantEmitterProperty* CVariantEmitterPropertyArray::at(unsigned int position)
{
    RQWarning(PropertyData != nullptr, "PropertyData", __FILE__, __LINE__, "PropertyData");
    RQWarning(position < Count, "( position >= 0 ) && ( position < Count )", __FILE__, __LINE__,
              "( position >= 0 ) && ( position < Count )");
    return reinterpret_cast<CVariantEmitterProperty*>(PropertyData + static_cast<size_t>(position) * TypeSize);
}

const CVariantEmitterProperty* CVariantEmitterPropertyArray::at(unsigned int position) const
{
    return const_cast<CVariantEmitterPropertyArray*>(this)->at(position);
}

void CVariantEmitterPropertyArray::clear()
{
    std::free(PropertyData);
    PropertyData = nullptr;
    Count = 0;
    Capacity = 0;
    KeptCapacity = 0;
}

bool CVariantEmitterPropertyArray::KeepCapacity(unsigned int count)
{
    if (count > Capacity && !SetCapacity(count))
        return false;
    // Raised only after the block is there, so KeptCapacity never exceeds Capacity.
    KeptCapacity = std::max(KeptCapacity, count);
    return true;
}

void CVariantEmitterPropertyArray::ShrinkToward(unsigned int count)
{
    // With room for 30 the limit is 20: a count of 20 keeps the block, 19 shrinks it to 19, or
    // only to 25 if 25 are kept.
    const unsigned int target = std::max(count, KeptCapacity);
    // A refused shrink keeps the larger block, which still holds every element.
    if (count < 2 * Capacity / 3 && target < Capacity)
        SetCapacity(target);
}

bool CVariantEmitterPropertyArray::SetCapacity(unsigned int capacity)
{
    if (capacity == 0)
    {
        std::free(PropertyData);
        PropertyData = nullptr;
        Count = 0;
        Capacity = 0;
        return true;
    }
    // The division catches a product that wrapped, which can happen where size_t is 32 bits wide.
    const size_t bytes = static_cast<size_t>(capacity) * TypeSize;
    if (TypeSize == 0 || bytes / TypeSize != capacity || bytes > MaxBlockBytes)
        return false;
    // On failure realloc leaves the old block intact, so the members change only after the null
    // check.
    void* block = std::realloc(PropertyData, bytes);
    if (!block)
        return false;
    PropertyData = static_cast<unsigned char*>(block);
    Capacity = capacity;
    return true;
}

bool CVariantEmitterPropertyArray::resize(unsigned int count)
{
    if (count == 0 && KeptCapacity == 0)
    {
        clear();
        return true;
    }
    if (count > Count)
    {
        if (count > Capacity && !SetCapacity(count))
            return false;
        for (unsigned int i = Count; i < count; ++i)
            Type->Construct(*reinterpret_cast<CVariantEmitterProperty*>(PropertyData + static_cast<size_t>(i) * TypeSize));
        Count = count;
        return true;
    }
    if (count < Count)
    {
        // The block may shrink while Count still has its old value; the bytes cut off belong to
        // elements being dropped.
        ShrinkToward(count);
        Count = count;
    }
    return true;
}

bool CVariantEmitterPropertyArray::reserve(unsigned int count)
{
    if (count == 0 && KeptCapacity == 0)
    {
        clear();
        return true;
    }
    if (count > Capacity)
        return SetCapacity(count);
    // Unlike std::vector's reserve, asking for less than the count drops the elements at the end.
    if (count < Count)
        Count = count;
    ShrinkToward(count);
    return true;
}

bool CVariantEmitterPropertyArray::push_back(const CVariantEmitterProperty& value)
{
    // Room is made for just one more: 10 pushes onto an empty array call realloc 10 times unless
    // reserve or KeepCapacity ran first.
    if (Count + 1 > Capacity && !SetCapacity(Count + 1))
        return false;
    ++Count;
    Type->Construct(*reinterpret_cast<CVariantEmitterProperty*>(PropertyData + static_cast<size_t>(Count - 1) * TypeSize),
                    value);
    return true;
}

void CVariantEmitterPropertyArray::erase(unsigned int position)
{
    if (position >= Count)
        return;
    // Source and target overlap, hence memmove: erasing entry 1 of 5 moves 3 strides down by one.
    unsigned char* hole = PropertyData + static_cast<size_t>(position) * TypeSize;
    std::memmove(hole, hole + TypeSize, static_cast<size_t>(Count - 1 - position) * TypeSize);
    resize(Count - 1);
}

void CVariantEmitterPropertyArray::CopyLastOver(unsigned int position)
{
    // The last entry needs no copy, and memcpy must not be given the same range as source and
    // target. Count stays as it is, so dropping the duplicate at the end is left to the caller.
    if (position + 1 >= Count)
        return;
    std::memcpy(PropertyData + static_cast<size_t>(position) * TypeSize,
                PropertyData + static_cast<size_t>(Count - 1) * TypeSize, TypeSize);
}
