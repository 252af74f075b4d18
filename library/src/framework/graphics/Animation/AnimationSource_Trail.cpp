#include "framework/graphics/Animation/AnimationSource_Trail.h"

IMPLEMENT_OBJECT_CLASS(CAnimationSource_Trail, &Class_CAnimationSource_SkeletalControl)
