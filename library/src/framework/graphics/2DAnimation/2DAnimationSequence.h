#pragma once
// A 2D animation sequence: one flip-book instance per view angle, slot n holding the instance shown at angle n. Its
// length is that of its longest instance.

#include "framework/core/SharedObject.h"
#include "framework/graphics/Animation/AnimationSequenceBase.h"
#include "framework/graphics/ResourceObject_FlipbookTextureInstance.h"

#include <vector>

class C2DAnimationSequence : public CAnimationSequenceBase
{
public:
    DECLARE_OBJECT_CLASS()

    // One empty slot (angle 0).
    explicit C2DAnimationSequence(const CIndexedString& name) : CAnimationSequenceBase(name), Textures(1) {}

    unsigned int GetNumTextures() const { return static_cast<unsigned int>(Textures.size()); }
    // Null for an empty slot or one beyond the list.
    CResourceObject_FlipbookTextureInstance* GetTexture(unsigned int slot) const
    {
        return slot < Textures.size() ? Textures[slot].Get() : nullptr;
    }
    // Grows the list to count slots, new ones empty; never shrinks.
    void SetNumTextures(unsigned int count);
    // Ignored when the slot is not in the list. The length becomes the longest frame count x interval of the
    // instances held.
    void SetTexture(CResourceObject_FlipbookTextureInstance* instance, unsigned int slot);

private:
    std::vector<CSmartPointer<CResourceObject_FlipbookTextureInstance>> Textures;
};

DECLARE_OBJECT_CLASS_RECORD(C2DAnimationSequence)
