#pragma once
// The 2D animation sets one 2D tree finds its sequences in, bottom first; the set added last is asked first.

#include "framework/graphics/2DAnimation/2DAnimationSequence.h"
#include "framework/graphics/2DAnimation/ResourceObject_2DAnimationSet.h"
#include "framework/graphics/Animation/AnimationSetStack.h"

class C2DAnimationSetStack : public TAnimationSetStack<CResourceObject_2DAnimationSet, C2DAnimationSequence>
{
};
