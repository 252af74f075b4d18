#pragma once
// 2D animation sets built in code: flip-books of empty pages with a frame rectangle each, and sequences over them.

#include "framework/graphics/2DAnimation/2DAnimationSequence.h"
#include "framework/graphics/2DAnimation/ResourceObject_2DAnimationSet.h"
#include "framework/graphics/ResourceObject_FlipbookTexture.h"
#include "framework/graphics/ResourceObject_FlipbookTextureInstance.h"

#include <vector>

struct CSpriteFrames
{
    CSmartPointer<CResourceObject_FlipbookTexture> Flipbook;
    // One page per frame; frame i covers the i-th quarter of the page across.
    std::vector<CSmartPointer<CResourceObject_Texture>> Pages;
};

inline CSpriteFrames MakeSpriteFrames(const char* name, unsigned int frames, float interval)
{
    CSpriteFrames made;
    made.Flipbook = new CResourceObject_FlipbookTexture(CString(name));
    made.Flipbook->Interval = interval;
    for (unsigned int i = 0; i < frames; ++i)
    {
        made.Pages.emplace_back(new CResourceObject_Texture(CString(name) + CString::Printf("_%u", i)));
        made.Flipbook->SetImageData(static_cast<int>(i), *made.Pages.back());
        made.Flipbook->SetFrameUVData(i, C2DVector(0.25f * static_cast<float>(i), 0.0f), C2DVector(0.25f, 1.0f));
    }
    return made;
}

// A set named name holding one sequence per (sequence name, frames) entry, each frames long at the interval.
inline CResourceObject_2DAnimationSet* MakeSpriteSet(const char* name, const std::vector<const char*>& sequences,
                                                     const CSpriteFrames& frames)
{
    auto* set = new CResourceObject_2DAnimationSet(CString(name));
    for (const char* sequenceName : sequences)
    {
        CSmartPointer<C2DAnimationSequence> sequence(new C2DAnimationSequence(Class_CObjectBase.GetUniqueObjectName()));
        sequence->SetSequenceName(CIndexedString(CString(sequenceName), CIndexedString::NoNumber));
        sequence->SetTexture(new CResourceObject_FlipbookTextureInstance(frames.Flipbook.Get(), CString(name)), 0);
        set->AddSequence(*sequence);
    }
    return set;
}

// A blend list "CustomSequenceBlendNode" over an idle sequence node (input 0) and "CustomSequenceNode" (input 1).
inline const char* SpriteTreeXml()
{
    return "<object class='C2DAnimationTree' name='Sprite'>"
           "<object class='C2DAnimationSource_BlendList' name='CustomSequenceBlendNode'>"
           "<Input Index='0'><object class='C2DAnimationSource_Sequence' name='Idle'><SequenceName Name='idle'/>"
           "</object></Input>"
           "<Input Index='1'><object class='C2DAnimationSource_Sequence' name='CustomSequenceNode'/></Input>"
           "</object></object>";
}
