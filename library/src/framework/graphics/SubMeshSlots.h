#pragma once
// The sub-mesh slots the segmented meshes and their colour data share: a held part per slot (or none) and the bone
// the slot is tied to, both lists grown together.

#include "framework/core/SharedObject.h"

#include <vector>

template <class T>
class TSubMeshSlots
{
public:
    unsigned GetCount() const { return static_cast<unsigned>(Parts.size()); }
    // Null past the end or for an empty slot.
    T* Get(unsigned slot) const { return slot < Parts.size() ? Parts[slot].Get() : nullptr; }
    // Grows both lists to hold the slot (new slots empty, bone 0).
    void Grow(unsigned slot)
    {
        if (slot < Parts.size())
            return;
        Parts.resize(static_cast<size_t>(slot) + 1);
        BoneIndices.resize(static_cast<size_t>(slot) + 1, 0);
    }
    // The slot must exist (see Grow); null empties it.
    void Set(unsigned slot, T* part) { Parts[slot] = part; }
    // 0 past the end.
    unsigned GetBoneIndex(unsigned slot) const { return slot < BoneIndices.size() ? BoneIndices[slot] : 0; }
    // Ignored past the end.
    void SetBoneIndex(unsigned slot, unsigned boneIndex)
    {
        if (slot < BoneIndices.size())
            BoneIndices[slot] = boneIndex;
    }
    // Lets go of every part; the bone indices stay until slots are added again.
    void Clear() { Parts.clear(); }
    // Destroys every part outright, whoever else holds it (their pointers become null), then clears.
    void DestroyAll()
    {
        for (CSmartPointer<T>& part : Parts)
            delete part.Get();
        Parts.clear();
    }
    const std::vector<CSmartPointer<T> >& GetParts() const { return Parts; }

private:
    std::vector<CSmartPointer<T> > Parts;
    std::vector<unsigned> BoneIndices;
};
