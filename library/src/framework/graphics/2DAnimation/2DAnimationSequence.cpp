#include "framework/graphics/2DAnimation/2DAnimationSequence.h"

#include <algorithm>

void C2DAnimationSequence::SetNumTextures(unsigned int count)
{
    if (count > Textures.size())
        Textures.resize(count);
}

void C2DAnimationSequence::SetTexture(CResourceObject_FlipbookTextureInstance* instance, unsigned int slot)
{
    if (slot >= Textures.size())
        return;
    Textures[slot] = instance;
    TotalLength = 0.0f;
    for (const CSmartPointer<CResourceObject_FlipbookTextureInstance>& held : Textures)
    {
        const CResourceObject_FlipbookTexture* flipbook = held.Get() ? held->GetFlipbook() : nullptr;
        if (flipbook)
            TotalLength = std::max(TotalLength, static_cast<float>(flipbook->GetNumFrames()) * flipbook->Interval);
    }
}
