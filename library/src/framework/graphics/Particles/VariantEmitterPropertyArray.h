#pragma once
// The per-particle values of one property kind, in one raw block: element i (with the keyframe room behind it) starts
// at i times the stride. Growth is exact, never geometric, and the block shrinks to the asked size once that falls
// below two thirds of the room (never below the room kept with KeepCapacity). A block the heap refuses leaves the array
// as it was and the call returns false.

#include "framework/graphics/Particles/VariantEmitterType.h"

class CVariantEmitterPropertyArray
{
public:
    class iterator
    {
    public:
        iterator(const CVariantEmitterType& type, unsigned int typeSize, unsigned char* element, unsigned int index)
            : Type(&type), TypeSize(typeSize), Element(element), Index(index)
        {
        }
        // Checks that both walk arrays of one kind and stride.
        iterator(const iterator& other);
        iterator& operator=(const iterator& other);

        iterator& operator++()
        {
            Element += TypeSize;
            ++Index;
            return *this;
        }
        bool operator==(const iterator& other) const { return Type == other.Type && Index == other.Index; }
        bool operator!=(const iterator& other) const { return !(*this == other); }
        CVariantEmitterProperty* operator*() const { return reinterpret_cast<CVariantEmitterProperty*>(Element); }
        unsigned int GetIndex() const { return Index; }

    private:
        const CVariantEmitterType* Type;
        unsigned int TypeSize;
        unsigned char* Element;
        unsigned int Index;
    };

    // The stride is the kind's element size plus the room for that many keyframes.
    CVariantEmitterPropertyArray(const CVariantEmitterType& type, unsigned int numKeyframes);
    // A block of exactly the source's count, its bytes copied whole, keyframe room included.
    CVariantEmitterPropertyArray(const CVariantEmitterPropertyArray& other);
    CVariantEmitterPropertyArray& operator=(const CVariantEmitterPropertyArray& other);
    virtual ~CVariantEmitterPropertyArray();

    // Reports a missing block or an index past the count, and still gives the computed address.
    CVariantEmitterProperty* at(unsigned int position);
    const CVariantEmitterProperty* at(unsigned int position) const;

    // Frees the block, the kept room included.
    void clear();
    bool reserve(unsigned int count);
    // Grows the room to at least count and keeps that much from then on: shrinking and emptying stop there, so that a
    // running emitter whose count goes up and down takes no block once warm. False (the room kept as it was) when the
    // heap refuses.
    bool KeepCapacity(unsigned int count);
    unsigned int GetKeptCapacity() const { return KeptCapacity; }
    // New elements are built from the kind's default; their keyframe room is left as it is.
    bool resize(unsigned int count);
    bool push_back(const CVariantEmitterProperty& value);
    // Removes one whole entry and moves the later ones down, keeping their order.
    void erase(unsigned int position);
    // The last entry's whole stride over the entry at the position (the last one stays).
    void CopyLastOver(unsigned int position);

    iterator begin() { return iterator(*Type, TypeSize, PropertyData, 0); }
    iterator end() { return iterator(*Type, TypeSize, PropertyData + static_cast<size_t>(Count) * TypeSize, Count); }

    const CVariantEmitterType& GetType() const { return *Type; }
    unsigned int GetTypeSize() const { return TypeSize; }
    unsigned int size() const { return Count; }
    unsigned int capacity() const { return Capacity; }
    unsigned char* data() { return PropertyData; }
    const unsigned char* data() const { return PropertyData; }

private:
    // Reallocates to exactly that many elements; false (and nothing changed) when the heap refuses.
    bool SetCapacity(unsigned int capacity);
    // Shrinks the block toward count when that is below two thirds of the room, never below the kept room.
    void ShrinkToward(unsigned int count);

    const CVariantEmitterType* Type;
    unsigned int TypeSize;
    unsigned char* PropertyData = nullptr;
    unsigned int Count = 0;
    unsigned int Capacity = 0;
    unsigned int KeptCapacity = 0;
};
