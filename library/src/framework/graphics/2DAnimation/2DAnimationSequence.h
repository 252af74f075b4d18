#pragma once
// A 2D animation sequence: one flip-book instance per view angle, slot n holding the instance shown at angle n. Its
// length is that of its longest instance.

#include "framework/core/SharedObject.h"
#include "framework/graphics/Animation/AnimationSequenceBase.h"
#include "framework/graphics/ResourceObject_FlipbookTextureInstance.h"

#include <vector>

class C2DAnimationPose;

class C2DAnimationSequence : public CAnimationSequenceBase
{
public:
    DECLARE_OBJECT_CLASS()

    // One empty slot (angle 0).
    explicit C2DAnimationSequence(const CIndexedString& name) : CAnimationSequenceBase(name), FlipbookTextures(1) {}

    unsigned int GetNumTextures() const { return static_cast<unsigned int>(FlipbookTextures.size()); }
    // Null for an empty slot or one beyond the list.
    CResourceObject_FlipbookTextureInstance* GetTexture(unsigned int slot) const
    {
        return slot < FlipbookTextures.size() ? FlipbookTextures[slot].Get() : nullptr;
    }
    // Grows the list to count slots, new ones empty; never shrinks.
    void SetNumTextures(unsigned int count);
    // Ignored when the slot is not in the list. The length becomes the longest frame count x interval of the
    // instances held.
    void SetTexture(CResourceObject_FlipbookTextureInstance* instance, unsigned int slot);

    // The angle's frame at that time (not wrapped: past the angle's frames its last frame shows), which also becomes
    // the instance's current frame. The pose is left as it is for an angle beyond the slots or an empty one.
    void GetAnimationPose(C2DAnimationPose& pose, float time, unsigned int angle) const;

private:
    std::vector<CSmartPointer<CResourceObject_FlipbookTextureInstance>> FlipbookTextures;
};

DECLARE_OBJECT_CLASS_RECORD(C2DAnimationSequence)
