/*
 * Fills a sequence's slots and turns a time and an angle into a frame rectangle. Slots must exist
 * before they are filled, so SetNumTextures comes before SetTexture, which also refreshes the
 * total length. GetAnimationPose is const for the sequence, yet it moves the clock of the instance
 * held in the slot, so everyone using that instance sees the new frame.
 */
#include "framework/graphics/2DAnimation/2DAnimationSequence.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/graphics/2DAnimation/2DAnimationPose.h"

void C2DAnimationSequence::SetNumTextures(unsigned int count)
{
    if (count > FlipbookTextures.size())
        FlipbookTextures.resize(count);
}

void C2DAnimationSequence::SetTexture(CResourceObject_FlipbookTextureInstance* instance, unsigned int slot)
{
    if (slot >= FlipbookTextures.size())
        return;
    FlipbookTextures[slot] = instance;
    // Measured afresh over all slots, so replacing the longest instance can shorten the sequence.
    // With 8 frames at 0.1 and 5 frames at 0.2 the length is 1.0, the larger of 0.8 and 1.0.
    TotalLength = 0.0f;
    for (const CSmartPointer<CResourceObject_FlipbookTextureInstance>& held : FlipbookTextures)
    {
        const CResourceObject_FlipbookTexture* flipbook = held.Get() ? held->GetFlipbook() : nullptr;
        if (!flipbook)
            continue;
        const float length = static_cast<float>(flipbook->GetNumFrames()) * flipbook->Interval;
        if (length >= TotalLength)
            TotalLength = length;
    }
}

void C2DAnimationSequence::GetAnimationPose(C2DAnimationPose& pose, float time, unsigned int angle) const
{
    CResourceObject_FlipbookTextureInstance* instance = GetTexture(angle);
    if (!instance)
        return;
    // Must come before Frame is read, which otherwise would still belong to the previous time.
    instance->SetTime(time);
    // A flip-book without frames leaves the instance on no frame at all.
    pose.Frame = instance->Frame > 0 ? static_cast<unsigned int>(instance->Frame) : 0u;
    const CResourceObject_FlipbookTexture* flipbook = instance->GetFlipbook();
    if (!flipbook || pose.Frame >= flipbook->GetNumFrames())
        RQWarning(false, "out_pose.Frame<FlipbookTextures[angle]->GetFlipbook()->GetNumFrames()",
                  "library/src/framework/graphics/2DAnimation/2DAnimationSequence", __LINE__, "Assert!");
    pose.FlipbookTexture = instance;
    // A frame the flip-book lacks covers the whole page.
    const C2DVector position = flipbook ? flipbook->GetFrameUVPos(pose.Frame) : C2DVector(0.0f, 0.0f);
    const C2DVector size = flipbook ? flipbook->GetFrameUVSize(pose.Frame) : C2DVector(1.0f, 1.0f);
    pose.UVMin = position;
    // Position (0.25, 0.5) with size (0.25, 0.25) gives the opposite corner (0.5, 0.75).
    pose.UVMax = C2DVector(position.X + size.X, position.Y + size.Y);
}
